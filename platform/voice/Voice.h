#pragma once
// The speech component of the weighing screen and the voice prompt form: speaks a text in
// Mandarin. Speak with flags 1 returns at once and the texts are spoken in call order;
// flags 0 returns when the text has been spoken.
//
// The engine is libespeak-ng with the voice "cmn-latn-pinyin" (Mandarin; Latin letters read
// as pinyin) at its default rate and volume. Every engine call runs on one worker thread
// (the engine is not thread-safe): it synthesises a text into memory and plays it through
// libpcaudio (PulseAudio or ALSA, whichever the machine has). A machine without a sound
// device speaks silently and says so once per run through the error-log sink.
#include <QByteArray>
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

// Where the layer's own problems go (no sound device, once per run): a line for the error
// log, delivered on the application's thread. Unset, they are dropped.
using ErrorLogSink = std::function<void(const QString& analysis)>;
void SetErrorLogSink(ErrorLogSink sink);

// What the engine makes of a text, for tests and diagnostics; both run on the worker and
// wait for it. The phonemes are the engine's ASCII phoneme names with Mandarin tone digits
// ("kh'A214" for 卡), clauses separated by blanks. The PCM is 16-bit signed mono at
// *sampleRate. An empty result with *error set when the engine or the voice cannot be
// loaded.
QString Phonemes(const QString& text, QString* error = nullptr);
QByteArray Synthesize(const QString& text, int* sampleRate = nullptr, QString* error = nullptr);

// Test seam: the synthesised speech goes here in place of the sound device (in speaking
// order, on the worker thread). Unset: the sound device.
using PlayHook = std::function<void(const QString& text, const QByteArray& pcm, int sampleRate)>;
void SetPlayHook(PlayHook hook);

// The voice the engine loads ("cmn-latn-pinyin"); tests name one that does not exist.
void SetVoiceName(const QString& name);

}  // namespace voice
