// Card numbers from a reader's block: which bytes make the number, and which numbers may be
// looked up (the one rule the weighing screen and the device setup form share).
#include <QtTest>

#include "shell/dmpas.h"
#include "station/CardFrame.h"

// Each row builds a TPortBlock, cuts the number from the block with CardFrame and checks it with
// IsValidCardNumber.
class TestCardFrame : public QObject {
  Q_OBJECT

 private slots:
  void frames_data() {
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<int>("validNumber");
    QTest::addColumn<int>("receiveNumber");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");

    // Ten bytes: the number is taken from index 1 up to index ValidNumber - 1. With 9, that is
    // "12345678", so the closing byte at index 9 is left out.
    const QByteArray card("\x02" "12345678" "\x03");
    QTest::newRow("ValidNumber 9: bytes 2 to 9") << card << 9 << 0 << "12345678" << true;
    // A block shorter than ValidNumber yields the bytes it has.
    QTest::newRow("block shorter than ValidNumber") << QByteArray("\x02" "1234") << 9 << 0 << "1234" << true;
    QByteArray sixty("\x02");
    for (int i = 1; i < 60; ++i) sixty += char('0' + i % 10);
    // With ValidNumber 60, only the first 50 bytes count, so the number is bytes 1 to 49, which is
    // 49 characters.
    QTest::newRow("60 bytes: the first 50 count") << sixty << 60 << 0 << QString::fromLatin1(sixty.mid(1, 49)) << true;
    QTest::newRow("ReceiveNumber 50") << card << 9 << 50 << "12345678" << true;
    // ReceiveNumber above 50 yields no number.
    QTest::newRow("ReceiveNumber 51: no number") << card << 9 << 51 << "" << false;
    QTest::newRow("ValidNumber 1: no number") << card << 1 << 0 << "" << false;
    QTest::newRow("ValidNumber 2: one character") << card << 2 << 0 << "1" << true;
    QTest::newRow("empty block") << QByteArray() << 9 << 0 << "" << false;
    // CR LF stays in the number, but the rule trims it, so the number is valid.
    QTest::newRow("trailing CR LF, trimmed for the rule")
        << QByteArray("\x02" "12345678\r\n") << 11 << 0 << "12345678\r\n" << true;
    QTest::newRow("leading blank") << QByteArray("\x02 1234") << 6 << 0 << " 1234" << true;
    QTest::newRow("hexadecimal letters") << QByteArray("\x02" "00A1b2C3") << 9 << 0 << "00A1b2C3" << true;
    // A quote, an inner blank, NUL, a byte above ASCII or only blanks each fail the rule, though
    // the number is still cut.
    QTest::newRow("quote") << QByteArray("\x02" "1234'567") << 9 << 0 << "1234'567" << false;
    QTest::newRow("inner blank") << QByteArray("\x02" "1234 567") << 9 << 0 << "1234 567" << false;
    QTest::newRow("NUL") << QByteArray("\x02" "1234\0" "567", 9) << 9 << 0 << QString::fromLatin1("1234\0" "567", 8)
                         << false;
    QTest::newRow("byte B0h") << QByteArray("\x02" "1234\xb0" "567") << 9 << 0 << QString::fromLatin1("1234\xb0" "567")
                              << false;
    QTest::newRow("only blanks") << QByteArray("\x02    ") << 5 << 0 << "    " << false;
  }

  void frames() {
    QFETCH(QByteArray, block);
    QFETCH(int, validNumber);
    QFETCH(int, receiveNumber);
    QFETCH(QString, number);
    QFETCH(bool, valid);
    TPortBlock port;
    // The fields are quint8, so the int columns are narrowed.
    port.ValidNumber = quint8(validNumber);
    port.ReceiveNumber = quint8(receiveNumber);
    const QString read = cardframe::CardFrame(block, port);
    QCOMPARE(read, number);
    QCOMPARE(cardframe::IsValidCardNumber(read), valid);
  }

  // Characters beyond ASCII that look like letters or digits are no card number.
  void validity_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("full-width digits") << QStringLiteral("１２３") << false;
    QTest::newRow("Latin-1 letter") << QStringLiteral("12é") << false;
    QTest::newRow("Chinese") << QStringLiteral("卡1") << false;
    QTest::newRow("tab inside") << QStringLiteral("12\t34") << false;
    // Tabs at either end are trimmed like blanks, so only a tab inside fails.
    QTest::newRow("tabs around") << QStringLiteral("\t1234\t") << true;
    QTest::newRow("empty") << QString() << false;
  }

  void validity() {
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(cardframe::IsValidCardNumber(number), valid);
  }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCardFrame)
#include "tst_cardframe.moc"
