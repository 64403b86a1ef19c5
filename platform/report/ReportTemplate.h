#pragma once
// A report template: page settings, bands of placed objects (or, for a grid report, a list
// of columns), and the names of its variables. Held in the layer's own versioned XML file
// (root element "MorvaneReport", attribute "version"), whatever the file's extension.
// Geometry is in millimetres; a band's objects are placed relative to the band's top.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>
#include <vector>

// A template file that exists but cannot be read, or a report that cannot be prepared.
class ReportError : public std::runtime_error {
 public:
  explicit ReportError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  QString Message() const { return message_; }

 private:
  QString message_;
};

enum class BandType {
  Title,         // once, at the top of the first page
  PageHeader,    // top of every page
  ColumnHeader,  // below the page header on every page
  GroupHeader,   // when the group's field changes (and before the first record)
  MasterData,    // once per record
  GroupFooter,   // after the last record of a group
  Summary,       // once, after the last record
  PageFooter,    // bottom of every page
};

enum class ObjectType { Memo, Line, Frame, Picture };

enum class TextAlign { Left, Center, Right };

struct ReportObject {
  ObjectType type = ObjectType::Memo;
  QString name;  // unique in the template: "Memo2"
  double left = 0, top = 0, width = 0, height = 0;  // mm, top relative to the band
  // Memo: text with expressions in brackets: a field by its name or caption "[毛重]", a
  // variable "[dwmc]", "[PAGE#]", "[TOTALPAGES]", "[DATE]", "[TIME]", "[SUM(毛重)]",
  // "[COUNT]". Picture: empty, or a field name holding a JPEG/BMP.
  QString text;
  QString fontFamily;  // empty: the layer's Chinese font
  double fontSize = 10;  // points
  bool bold = false;
  TextAlign align = TextAlign::Left;
  bool frame = false;     // memo: a frame round its rectangle
  bool wordWrap = true;
  QString format;         // FormatFloat pattern for a memo that is a single number
  double lineWidth = 0.2; // mm, lines and frames
  QByteArray picture;     // picture: an image of its own (when no field is named)
};

struct ReportBand {
  BandType type = BandType::MasterData;
  QString name;
  double height = 10;  // mm
  QString groupField;  // group header: the field whose change starts a group
  std::vector<ReportObject> objects;
};

struct GridColumn {
  QString field;    // field name (the caption of a caption select)
  QString title;    // heading; empty: the field name
  double width = 25;  // mm
  TextAlign align = TextAlign::Left;
  QString format;   // FormatFloat pattern for numbers; empty: the dataset's text
  bool total = false;  // a column total under the last row
};

// The largest page side a template or a prepared report may have: a roll of continuous
// paper is long, but a page of metres takes seconds and gigabytes to draw.
constexpr double kMaxPageSideMm = 2000;

struct PageSettings {
  double width = 210, height = 297;  // mm (A4 portrait)
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
};

enum class TemplateKind { Band, Grid };

class ReportTemplate {
 public:
  static constexpr int kVersion = 1;

  TemplateKind kind = TemplateKind::Band;
  PageSettings page;
  QStringList variables;
  std::vector<ReportBand> bands;
  // Grid reports.
  QString gridTitle;
  QString gridText;  // free text under the title
  std::vector<GridColumn> columns;

  void Clear() { *this = ReportTemplate(); }
  ReportObject* FindObject(const QString& name);

  QByteArray ToXml() const;
  // Throws ReportError naming sourceName when the bytes are no template of this layer.
  static ReportTemplate FromXml(const QByteArray& bytes, const QString& sourceName);
};

// The path of a template in the folder Report beside the program: name plus extension
// (".rmf", ".rls"). A name holding a path separator or ".." is refused: the result is empty
// and *error says why.
QString ReportFilePath(const QString& name, const QString& extension, QString* error = nullptr);

QString BandTypeName(BandType t);
// The text without the characters an XML file cannot hold (control characters other than
// tab and line ends, lone surrogates); they never print.
QString XmlSafeText(const QString& text);
