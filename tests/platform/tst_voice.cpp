// The speech component with the real engine: Mandarin phonemes with their tones, speech of a
// plausible length, prompts spoken in call order, and a voice that cannot be loaded reported
// without a crash.
#include <QCoreApplication>
#include <QtTest>
#include <cmath>
#include <mutex>

#include "platform/voice/Voice.h"

class TestVoice : public QObject {
  Q_OBJECT

  std::mutex mutex;
  QStringList played;  // texts in the order they reached the sound device

 private slots:
  void init() {
    voice::SetVoiceName(QStringLiteral("cmn-latn-pinyin"));
    played.clear();
    voice::SetPlayHook([this](const QString& text, const QByteArray&, int) {
      std::lock_guard<std::mutex> lock(mutex);
      played << text;
    });
  }
  void cleanup() {
    voice::SetPlayHook(nullptr);
    voice::SetErrorLogSink(nullptr);
    voice::SetVoiceName(QStringLiteral("cmn-latn-pinyin"));
  }

  void mandarinPhonemes() {
    QString error;
    const QString phonemes = voice::Phonemes(QStringLiteral("请刷卡"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Three syllables, each with its tone; 卡 is kǎ, the third tone.
    QVERIFY2(phonemes.contains(QStringLiteral("kh'A214")), qPrintable(phonemes));
    QVERIFY2(phonemes.contains(QStringLiteral("'A55")), qPrintable(phonemes));  // 刷, first tone
    QVERIFY2(!phonemes.contains(QStringLiteral("(en)")), qPrintable(phonemes));  // not read as English
  }

  void speechOfPlausibleLength() {
    int rate = 0;
    QString error;
    const QByteArray pcm = voice::Synthesize(QStringLiteral("请刷卡"), &rate, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(rate >= 8000);
    const qsizetype samples = pcm.size() / 2;
    const double seconds = double(samples) / rate;
    QVERIFY2(seconds > 0.4 && seconds < 4, qPrintable(QString::number(seconds)));
    const auto* s = reinterpret_cast<const qint16*>(pcm.constData());
    double energy = 0;
    for (qsizetype i = 0; i < samples; ++i) energy += double(s[i]) * s[i];
    QVERIFY(std::sqrt(energy / double(samples)) > 500);  // speech, not silence
  }

  void asynchronousInCallOrder() {
    TSpVoice voice;
    const QStringList texts{QStringLiteral("一"), QStringLiteral("请刷卡"), QStringLiteral("二"), QStringLiteral("三")};
    for (const QString& t : texts) QVERIFY2(voice.Speak(t, 1), qPrintable(voice.LastError()));
    QVERIFY(voice.Speak(QStringLiteral("四"), 0));  // returns once spoken, after the others
    std::lock_guard<std::mutex> lock(mutex);
    QCOMPARE(played, QStringList(texts) << QStringLiteral("四"));
  }

  void missingVoiceReported() {
    voice::SetVoiceName(QStringLiteral("xx-no-such-voice"));
    TSpVoice voice;
    QVERIFY(!voice.Speak(QStringLiteral("请刷卡"), 1));
    QVERIFY2(voice.LastError().contains(QStringLiteral("xx-no-such-voice")), qPrintable(voice.LastError()));
    QVERIFY(!voice.Speak(QStringLiteral("请刷卡"), 0));
    QString error;
    QVERIFY(voice::Synthesize(QStringLiteral("请刷卡"), nullptr, &error).isEmpty());
    QVERIFY(!error.isEmpty());
    {
      std::lock_guard<std::mutex> lock(mutex);
      QVERIFY(played.isEmpty());
    }
    // The right voice again.
    voice::SetVoiceName(QStringLiteral("cmn-latn-pinyin"));
    QVERIFY2(voice.Speak(QStringLiteral("请刷卡"), 0), qPrintable(voice.LastError()));
  }

  // The sound device of this machine: spoken, or silent with one error-log line per run.
  void soundDeviceOrOneLogLine() {
    voice::SetPlayHook(nullptr);
    QStringList logged;
    voice::SetErrorLogSink([&](const QString& line) { logged << line; });
    TSpVoice voice;
    QVERIFY(voice.Speak(QStringLiteral("一"), 0));
    QVERIFY(voice.Speak(QStringLiteral("二"), 0));
    QCoreApplication::processEvents();
    QVERIFY2(logged.size() <= 1, qPrintable(logged.join('|')));
  }
};

QTEST_GUILESS_MAIN(TestVoice)
#include "tst_voice.moc"
