// The GBK codec on whole files: bytes read as GBK, and text (UTF-16 units, lone
// surrogates included) written as GBK.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "platform/text/Gbk.h"

using fuzz::Shown;

namespace {

// Bytes as GBK: what decodes must encode again and decode to the same text.
void CheckBytes(const QByteArray& bytes) {
  bool ok = false;
  const QString text = FromGbk(bytes, &ok);
  if (!ok) {
    FUZZ_CHECK(text.isEmpty(), QStringLiteral("a failed decode returned text"));
    return;
  }
  bool back_ok = false;
  const QByteArray back = ToGbk(text, &back_ok);
  FUZZ_CHECK(back_ok, QStringLiteral("decoded text does not encode: ") + Shown(text));
  bool again_ok = false;
  FUZZ_CHECK(FromGbk(back, &again_ok) == text && again_ok, Shown(text));
  FUZZ_CHECK(GbkLength(text) == back.size(), Shown(text));

  // One converter for a run of pieces gives what a fresh one gives for each piece.
  GbkConverter run;
  for (const QByteArray& piece : bytes.split('\n')) {
    bool a = false, b = false;
    const QString with_run = run.Decode(piece, &a);
    const QString fresh = FromGbk(piece, &b);
    FUZZ_CHECK(a == b && with_run == fresh, Shown(fresh));
  }
}

// Text as GBK: what encodes decodes to the same text; the byte count and the cut
// at a byte budget agree with the encoding.
void CheckText(const QString& text, int budget) {
  bool ok = false;
  const QByteArray bytes = ToGbk(text, &ok);
  if (ok) {
    bool back_ok = false;
    FUZZ_CHECK(FromGbk(bytes, &back_ok) == text && back_ok, Shown(text));
    FUZZ_CHECK(GbkLength(text) == bytes.size(), Shown(text));
  } else {
    FUZZ_CHECK(bytes.isEmpty(), Shown(text));
    FUZZ_CHECK(GbkLength(text) == -1, Shown(text));
  }

  const QString left = GbkLeftBytes(text, budget);
  FUZZ_CHECK(text.left(left.size()) == left, Shown(text));
  const int used = GbkLength(left);
  FUZZ_CHECK(used >= 0 && used <= qMax(budget, 0), Shown(left));
  if (left.size() < text.size() && budget > 0) {
    // Stopped early: the next character does not fit or GBK cannot hold it.
    const int i = int(left.size());
    const int units = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    const int next = GbkLength(text.mid(i, units));
    FUZZ_CHECK(next < 0 || used + next > budget, Shown(text) + QStringLiteral(" cut at %1").arg(i));
  }
  // A character is never cut in half.
  FUZZ_CHECK(left.isEmpty() || !left.back().isHighSurrogate() || left.size() == text.size() ||
                 !text.at(left.size()).isLowSurrogate(),
             Shown(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
  CheckBytes(bytes);

  if (size >= 1) {
    // The first byte is a byte budget; the rest is UTF-16 text in the machine's order.
    std::vector<char16_t> units((size - 1) / 2);
    if (!units.empty()) std::memcpy(units.data(), data + 1, units.size() * 2);
    const QString text(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
    CheckText(text, int(data[0]) - 8);
  }
  return 0;
}
