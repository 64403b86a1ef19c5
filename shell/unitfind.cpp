#include "shell/unitfind.h"

#include <QPushButton>

#include "platform/db/Connection.h"
#include "platform/db/Quote.h"
#include "platform/ui/MessageBox.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"
#include "ui_unitfind.h"

using namespace mdPublic;

Tunit_find::Tunit_find(const ListQuery& list, QWidget* parent)
    : QDialog(parent), ui(new Ui::Tunit_find), list_(&list) {
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ui->sc_colm->setVisible(false);
  ui->sc_con->clear();
  ui->sc_con->addItems(MatchModes());
  ui->sc_con->setCurrentIndex(0);
  connect(ui->sc_col, qOverload<int>(&QComboBox::activated), this, &Tunit_find::sc_colSelect);
  connect(ui->suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
  connect(ui->suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
  FormCreate();
}

Tunit_find::~Tunit_find() { delete ui; }

const QStringList& Tunit_find::MatchModes() {
  static const QStringList modes{QStringLiteral("与项目内任何部分匹配"), QStringLiteral("匹配整个项目"),
                                 QStringLiteral("从项目开始匹配"), QStringLiteral("从尾部开始匹配")};
  return modes;
}

void Tunit_find::FormCreate() {
  ui->sc_colm->clear();
  ui->sc_col->clear();
  ui->sc_colm->addItems(list_->codes);
  ui->sc_col->addItems(list_->captions);
  ui->sc_colm->setCurrentIndex(list_->codes.isEmpty() ? -1 : 0);
  ui->sc_col->setCurrentIndex(list_->captions.isEmpty() ? -1 : 0);
}

void Tunit_find::sc_colSelect(int index) {
  if (index >= 0 && index < ui->sc_colm->count()) ui->sc_colm->setCurrentIndex(index);
}

QString Tunit_find::MatchCondition(const QString& column, const QString& text, const QString& mode, DbEngine engine) {
  const QStringList& modes = MatchModes();
  // Every character typed stands for itself (% _ \ escaped, the escape said), and letters
  // match without regard to case on both engines alike (LikeCondition).
  if (mode.isEmpty() || mode == modes[0]) return QStringLiteral(" where ") + LikeCondition(column, text, LikeMatch::Anywhere);
  if (mode == modes[1]) {
    // PostgreSQL's citext compares every letter without case; SQLite's nocase only ASCII ones,
    // so there the case-blind LIKE takes the others. The plain comparison stays for number
    // columns, whose stored 12.5 equals a typed "12.50".
    const QString equal = column + QStringLiteral(" = ") + QuotedStr(text);
    if (engine != DbEngine::Sqlite) return QStringLiteral(" where ") + equal;
    return QStringLiteral(" where (") + equal + QStringLiteral(" or ") + LikeCondition(column, text, LikeMatch::Whole) +
           QLatin1Char(')');
  }
  // The two names are the ones the operators have always known: "从项目开始匹配" finds the
  // values that end with the text and "从尾部开始匹配" those that begin with it.
  if (mode == modes[2]) return QStringLiteral(" where ") + LikeCondition(column, text, LikeMatch::End);
  if (mode == modes[3]) return QStringLiteral(" where ") + LikeCondition(column, text, LikeMatch::Start);
  return QString();
}

QString Tunit_find::FindStatement(const QStringList& codes, const QStringList& captions, const QString& table,
                                  const QString& column, const QString& text, const QString& mode, DbEngine engine) {
  return QStringLiteral("select ") + CaptionSelectList(codes, captions) + QStringLiteral(" from ") + table +
         QLatin1Char(' ') + MatchCondition(column, text, mode, engine);
}

void Tunit_find::suiButton1Click() {
  if (ui->sc_text->currentText().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("对不起,请输入查询内容!"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  if (ui->sc_col->currentText().trimmed().isEmpty()) {
    MessageDlg(QStringLiteral("对不起,请输入查询所在项目!"), MsgDlgType::Warning, MsgButtons::Yes);
    return;
  }
  try {
    const QString sql =
        FindStatement(list_->codes, list_->captions, list_->table, ui->sc_colm->currentText().trimmed(),
                      ui->sc_text->currentText().trimmed(), ui->sc_con->currentText().trimmed(),
                      DM->mainConnect->Engine());
    Query* q = DM->qryOpenDs;
    OpenQueryOn(q, sql);
    if (q->Active() && q->IsEmpty())
      MessageDlg(QStringLiteral("对不起，没有查到资料！"), MsgDlgType::Information, MsgButtons::Yes);
  } catch (const std::exception& e) {
    // A database that cannot be reached, or a statement it refuses, is told; the list shows
    // what the query holds then (nothing: it was closed before the search).
    ShowDatabaseReadError(QStringLiteral("Tunit_find=>suiButton1Click"), &e, QStringLiteral("查询没有完成。"));
  }
}

void Tunit_find::suiButton2Click() { close(); }
