#pragma once
// The speech component of the weighing screen and the voice prompt form: speaks a text in
// Mandarin. Speak with flags 1 returns at once and the texts are spoken in call order;
// flags 0 returns when the text has been spoken.
#include <QObject>
#include <QString>
#include <functional>

class TSpVoice : public QObject {
  Q_OBJECT
 public:
  explicit TSpVoice(QObject* parent = nullptr);
  ~TSpVoice() override;

  // False when the speech engine or its voice cannot be loaded (LastError says why); the
  // caller logs it and goes on. A machine without a sound device speaks silently: that is
  // no failure.
  bool Speak(const QString& text, int flags = 0);
  QString LastError() const { return lastError_; }

 private:
  QString lastError_;
};

namespace voice {

// Test seam: while set, every TSpVoice hands its texts here instead of speaking them;
// the hook's result is Speak's result.
using SpeakHook = std::function<bool(const QString& text, int flags)>;
void SetSpeakHook(SpeakHook hook);

}  // namespace voice
