#include "platform/voice/Voice.h"

#include <utility>

namespace voice {
namespace {
SpeakHook& Hook() {
  static SpeakHook hook;
  return hook;
}
}  // namespace

void SetSpeakHook(SpeakHook hook) { Hook() = std::move(hook); }

}  // namespace voice

TSpVoice::TSpVoice(QObject* parent) : QObject(parent) {}
TSpVoice::~TSpVoice() = default;

bool TSpVoice::Speak(const QString& text, int flags) {
  if (voice::Hook()) return voice::Hook()(text, flags);
  // No speech engine is linked into this build yet.
  lastError_ = QStringLiteral("语音引擎不可用");
  return false;
}
