#include "platform/voice/Voice.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <pcaudiolib/audio.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace voice {
namespace {

std::mutex g_settingsMutex;  // guards the hooks, the sink and the voice name

SpeakHook& Hook() {
  static SpeakHook hook;
  return hook;
}
ErrorLogSink& Sink() {
  static ErrorLogSink sink;
  return sink;
}
PlayHook& Player() {
  static PlayHook hook;
  return hook;
}
QString& VoiceName() {
  static QString name = QStringLiteral("cmn-latn-pinyin");
  return name;
}

// Hands a line to the error-log sink on the application's thread.
void LogError(const QString& analysis) {
  ErrorLogSink sink;
  {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    sink = Sink();
  }
  if (!sink) return;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(app, [sink, analysis] { sink(analysis); }, Qt::QueuedConnection);
}

QString StatusText(espeak_ng_STATUS status) {
  char message[512] = {};
  espeak_ng_GetStatusCodeMessage(status, message, sizeof message);
  return QString::fromLocal8Bit(message);
}

// The PCM of the text being synthesised (worker thread only).
QByteArray* g_pcm = nullptr;
int SynthCallback(short* wave, int samples, espeak_EVENT*) {
  if (wave && samples > 0 && g_pcm) g_pcm->append(reinterpret_cast<const char*>(wave), qsizetype(samples) * 2);
  return 0;  // go on
}

// The engine and its worker thread. Everything that touches libespeak-ng or libpcaudio runs
// on the worker, one job after the other, in the order they were posted.
class Engine {
 public:
  static Engine& Instance() {
    static Engine engine;
    return engine;
  }

  // Runs the job on the worker; returns at once.
  void Post(std::function<void()> job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
  }

  // Runs the job on the worker and waits for it.
  void Run(const std::function<void()>& job) {
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    Post([&job, &done] {
      job();
      done.set_value();
    });
    finished.wait();
  }

  // Worker: the engine loaded with the wanted voice, or why not. The engine is initialised
  // through the espeak_ng_* calls, which return a status: the older espeak_Initialize ends
  // the process when its data is missing. Synthesis with no voice loaded crashes, so
  // nothing is synthesised unless this returns empty.
  QString Ready() {
    if (!initialised_) {
      initialised_ = true;
      espeak_ng_InitializePath(nullptr);
      espeak_ng_ERROR_CONTEXT context = nullptr;
      espeak_ng_STATUS status = espeak_ng_Initialize(&context);
      espeak_ng_ClearErrorContext(&context);
      if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
      if (status != ENS_OK) {
        initError_ = QStringLiteral("语音引擎不能加载：") + StatusText(status);
        std::lock_guard<std::mutex> lock(cacheMutex_);
        cacheValid_ = true;
        cacheVoice_.clear();
        cacheResult_ = initError_;
        return initError_;
      }
      espeak_SetSynthCallback(SynthCallback);
      engineUp_ = true;
    }
    if (!engineUp_) return initError_;
    QString wanted;
    {
      std::lock_guard<std::mutex> lock(g_settingsMutex);
      wanted = VoiceName();
    }
    if (wanted != loadedVoice_) {
      loadedVoice_ = wanted;
      const espeak_ng_STATUS status = espeak_ng_SetVoiceByName(wanted.toUtf8().constData());
      voiceError_ = status == ENS_OK ? QString() : QStringLiteral("语音 %1 不能加载：%2").arg(wanted, StatusText(status));
    }
    {
      std::lock_guard<std::mutex> lock(cacheMutex_);
      cacheValid_ = true;
      cacheVoice_ = wanted;
      cacheResult_ = voiceError_;
    }
    return voiceError_;
  }

  // Whether the engine and the wanted voice are there, from any thread: the answer of the
  // last load is kept, so a prompt waits for the worker only while the engine is first
  // loaded or the voice changed, never behind the prompts being spoken.
  QString ReadyFromCaller() {
    QString wanted;
    {
      std::lock_guard<std::mutex> lock(g_settingsMutex);
      wanted = VoiceName();
    }
    {
      std::lock_guard<std::mutex> lock(cacheMutex_);
      if (cacheValid_ && cacheVoice_ == wanted) return cacheResult_;
    }
    QString problem;
    Run([&] { problem = Ready(); });
    return problem;
  }

  // Worker: the text as 16-bit PCM.
  QByteArray SynthesizeNow(const QString& text, QString* error) {
    const QString problem = Ready();
    if (error) *error = problem;
    if (!problem.isEmpty()) return QByteArray();
    QByteArray pcm;
    g_pcm = &pcm;
    const QByteArray utf8 = text.toUtf8();
    const espeak_ng_STATUS status = espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER,
                                                         0, espeakCHARS_UTF8, nullptr, nullptr);
    g_pcm = nullptr;
    if (status != ENS_OK) {
      if (error) *error = QStringLiteral("语音合成失败：") + StatusText(status);
      return QByteArray();
    }
    return pcm;
  }

  QString PhonemesNow(const QString& text, QString* error) {
    const QString problem = Ready();
    if (error) *error = problem;
    if (!problem.isEmpty()) return QString();
    const QByteArray utf8 = text.toUtf8();
    const void* cursor = utf8.constData();
    QStringList clauses;
    while (cursor) {
      const char* phonemes = espeak_TextToPhonemes(&cursor, espeakCHARS_UTF8, 0);
      if (phonemes && *phonemes) clauses << QString::fromUtf8(phonemes);
    }
    return clauses.join(QLatin1Char(' '));
  }

  // Worker: plays the PCM on the sound device (or hands it to the test's player).
  void Play(const QString& text, const QByteArray& pcm) {
    PlayHook player;
    {
      std::lock_guard<std::mutex> lock(g_settingsMutex);
      player = Player();
    }
    const int rate = espeak_ng_GetSampleRate();
    if (player) {
      player(text, pcm, rate);
      return;
    }
    if (pcm.isEmpty() || audioFailed_) return;
    if (!audio_) {
      audio_ = create_audio_device_object(nullptr, "Morvane", "语音提示");
      const int result = audio_ ? audio_object_open(audio_, AUDIO_OBJECT_FORMAT_S16LE, uint32_t(rate), 1) : -1;
      if (result != 0) {
        // No sound device: speech stays silent for the rest of the run, said once.
        const QString reason = audio_ ? QString::fromLocal8Bit(audio_object_strerror(audio_, result))
                                      : QStringLiteral("无音频对象");
        if (audio_) audio_object_destroy(audio_);
        audio_ = nullptr;
        audioFailed_ = true;
        LogError(QStringLiteral("没有可用的声音设备，语音提示不发声：") + reason);
        return;
      }
    }
    audio_object_write(audio_, pcm.constData(), size_t(pcm.size()));
    audio_object_drain(audio_);
  }

 private:
  Engine() : thread_([this] { Loop(); }) {}
  ~Engine() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
      // Prompts not yet spoken when the program ends are not spoken.
      jobs_.clear();
    }
    wake_.notify_one();
    thread_.join();
  }

  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (stop_ && jobs_.empty()) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
    if (audio_) {
      audio_object_close(audio_);
      audio_object_destroy(audio_);
    }
    if (engineUp_) espeak_ng_Terminate();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  // Worker only.
  bool initialised_ = false, engineUp_ = false, audioFailed_ = false;
  QString initError_, voiceError_, loadedVoice_;
  audio_object* audio_ = nullptr;
  // The answer of the last load, for callers on other threads.
  std::mutex cacheMutex_;
  bool cacheValid_ = false;
  QString cacheVoice_, cacheResult_;
  std::thread thread_;  // last: starts once the members above exist
};

}  // namespace

void SetSpeakHook(SpeakHook hook) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  Hook() = std::move(hook);
}

void SetErrorLogSink(ErrorLogSink sink) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  Sink() = std::move(sink);
}

void SetPlayHook(PlayHook hook) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  Player() = std::move(hook);
}

void SetVoiceName(const QString& name) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  VoiceName() = name;
}

QString Phonemes(const QString& text, QString* error) {
  QString out, problem;
  Engine::Instance().Run([&] { out = Engine::Instance().PhonemesNow(text, &problem); });
  if (error) *error = problem;
  return out;
}

QByteArray Synthesize(const QString& text, int* sampleRate, QString* error) {
  QByteArray out;
  QString problem;
  int rate = 0;
  Engine::Instance().Run([&] {
    out = Engine::Instance().SynthesizeNow(text, &problem);
    if (problem.isEmpty()) rate = espeak_ng_GetSampleRate();
  });
  if (sampleRate) *sampleRate = rate;
  if (error) *error = problem;
  return out;
}

}  // namespace voice

TSpVoice::TSpVoice(QObject* parent) : QObject(parent) {}
TSpVoice::~TSpVoice() = default;

bool TSpVoice::Speak(const QString& text, int flags) {
  voice::SpeakHook hook;
  {
    std::lock_guard<std::mutex> lock(voice::g_settingsMutex);
    hook = voice::Hook();
  }
  if (hook) return hook(text, flags);
  voice::Engine& engine = voice::Engine::Instance();
  // Whether the engine and its voice are there is asked before the text is queued, so the
  // caller learns it now.
  const QString problem = engine.ReadyFromCaller();
  lastError_ = problem;
  if (!problem.isEmpty()) return false;
  auto speak = [&engine, text] {
    QString error;
    const QByteArray pcm = engine.SynthesizeNow(text, &error);
    if (error.isEmpty()) engine.Play(text, pcm);
  };
  if (flags & 1) {
    engine.Post(speak);
    return true;
  }
  engine.Run(speak);
  return true;
}
