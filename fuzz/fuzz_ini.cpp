// The INI reader and writer on whole files: what is read, written into a new file and
// read again gives the same sections, keys and values; an edit changes that one value
// and nothing else; unchanged lines keep their bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>
#include <vector>

#include "FuzzCheck.h"
#include "platform/ini/IniDocument.h"
#include "platform/text/Gbk.h"

using fuzz::Shown;

namespace {

struct Section {
  QString name;
  std::vector<std::pair<QString, QString>> keys;  // name, value
  bool operator==(const Section& o) const { return name == o.name && keys == o.keys; }
};
using Model = std::vector<Section>;

// Everything a reader can see: sections in file order, their keys and values.
Model Read(const IniDocument& doc) {
  Model m;
  for (const QString& s : doc.Sections()) {
    Section sec{s, {}};
    for (const QString& k : doc.Keys(s)) {
      bool found = false;
      const QString v = doc.Value(s, k, &found);
      FUZZ_CHECK(found, Shown(s) + QLatin1Char('/') + Shown(k));
      sec.keys.push_back({k, v});
    }
    m.push_back(sec);
  }
  return m;
}

QString Describe(const Model& m) {
  QString out;
  for (const Section& s : m) {
    out += QLatin1Char('[') + Shown(s.name) + QStringLiteral("]\n");
    for (const auto& kv : s.keys) out += Shown(kv.first) + QLatin1Char('=') + Shown(kv.second) + QLatin1Char('\n');
  }
  return out;
}

// Names compare with ASCII letters folded, other characters exactly.
QString FoldAscii(const QString& s) {
  QString out = s;
  for (QChar& c : out) {
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
  }
  return out;
}

bool HasCr(const QString& s) { return s.contains(QLatin1Char('\r')); }

// What the writer refuses by its rules: a line break (a lone CR inside a line reads
// back as text), a key starting with '[' (it could read as a section header).
bool Writable(const QString& section, const QString& key, const QString& value) {
  return !HasCr(section) && !HasCr(key) && !HasCr(value) && !key.startsWith(QLatin1Char('['));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  const IniDocument doc = IniDocument::Parse(bytes);
  FUZZ_CHECK(doc.Bytes() == bytes, QStringLiteral("reading changed the bytes"));
  const Model model = Read(doc);

  // Read, write everything into a new file, read again.
  Model written;
  IniDocument fresh;
  for (const Section& s : model) {
    Section out{s.name, {}};
    for (const auto& kv : s.keys) {
      if (!Writable(s.name, kv.first, kv.second)) continue;
      FUZZ_CHECK(fresh.SetValue(s.name, kv.first, kv.second),
                 QStringLiteral("write refused: ") + Shown(s.name) + QLatin1Char('/') + Shown(kv.first) +
                     QLatin1Char('=') + Shown(kv.second));
      out.keys.push_back(kv);
    }
    if (!out.keys.empty()) written.push_back(out);
  }
  const Model again = Read(IniDocument::Parse(fresh.Bytes()));
  FUZZ_CHECK(again == written, QStringLiteral("written:\n") + Describe(written) + QStringLiteral("read back:\n") +
                                   Describe(again));

  // One edit: a key (existing or new) of a section (existing or new) gets a value taken
  // from the input; everything else reads as before.
  if (size >= 2) {
    const int pick = data[0];
    QString section = model.empty() ? QStringLiteral("S") : model[size_t(pick) % model.size()].name;
    QString key = QStringLiteral("k");
    if (!model.empty() && !model[size_t(pick) % model.size()].keys.empty() && (pick & 0x80) == 0) {
      const Section& s = model[size_t(pick) % model.size()];
      key = s.keys[size_t(data[1]) % s.keys.size()].first;
    }
    if (pick & 0x40) section = QStringLiteral("New");
    bool ok = false;
    QString value = FromGbk(bytes.right(qMin<qsizetype>(size, 12)), &ok);
    if (!ok) value = QStringLiteral(" v ");
    value.remove(QLatin1Char('\r'));
    value.remove(QLatin1Char('\n'));

    IniDocument edited = doc;
    if (edited.SetValue(section, key, value)) {
      Model expected = model;
      bool section_found = false;
      for (Section& s : expected) {
        if (FoldAscii(s.name) != FoldAscii(section) || section_found) continue;
        section_found = true;
        bool key_found = false;
        for (auto& kv : s.keys) {
          if (FoldAscii(kv.first) == FoldAscii(key)) {
            kv.second = value;
            key_found = true;
            break;
          }
        }
        if (!key_found) s.keys.push_back({key, value});
      }
      if (!section_found) expected.push_back(Section{section, {{key, value}}});
      const Model after = Read(IniDocument::Parse(edited.Bytes()));
      const Model in_memory = Read(edited);
      FUZZ_CHECK(after == in_memory, QStringLiteral("edited in memory:\n") + Describe(in_memory) +
                                         QStringLiteral("read back:\n") + Describe(after));
      FUZZ_CHECK(after == expected, QStringLiteral("set ") + Shown(section) + QLatin1Char('/') + Shown(key) +
                                        QLatin1Char('=') + Shown(value) + QStringLiteral("\nexpected:\n") +
                                        Describe(expected) + QStringLiteral("read back:\n") + Describe(after));
    }
  }
  return 0;
}
