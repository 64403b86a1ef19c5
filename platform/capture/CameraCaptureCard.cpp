#include "platform/capture/CameraCaptureCard.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <vector>

#include "platform/shell/ProgramDir.h"

namespace {

// A camera's first frames are dark or unfocused while its exposure settles: a picture taken
// from a camera that has just started waits this long after the first frame.
constexpr int kSettleMs = 800;
// A started camera that delivers no frame in this time gives up its pictures.
constexpr int kGiveUpMs = 5000;
constexpr int kJpegQuality = 95;

QString PhotoFolder() { return QDir::cleanPath(QDir(ProgramDir()).absoluteFilePath(QStringLiteral("photo"))); }

// The path as an absolute clean path, relative paths counted from the program folder.
QString AbsolutePath(const QString& path) { return QDir::cleanPath(QDir(ProgramDir()).absoluteFilePath(path)); }

// Whether the machine may have a camera at all, without starting the multimedia back end.
bool MayHaveCameras() {
  if (!QCoreApplication::instance()) return false;
#ifdef Q_OS_LINUX
  return !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty();
#else
  return true;
#endif
}

}  // namespace

// One camera channel. The camera runs while the channel shows live video or a picture is
// waiting for a frame; otherwise it is stopped and released.
struct CameraChannel {
  QCameraDevice device;
  QObject owner;                     // lives with the channel: deferred stops go through it
  std::unique_ptr<QObject> context;  // lives with a run: its connections and give-up timer
  std::unique_ptr<QCamera> camera;
  std::unique_ptr<QMediaCaptureSession> session;
  std::unique_ptr<QVideoSink> ownSink;  // the frames' way while no window shows them
  QPointer<QVideoWidget> widget;        // live video, owned by its window
  QMetaObject::Connection frames;
  QElapsedTimer firstFrame;             // since the first frame after the start
  QStringList pending;                  // pictures waiting for a settled frame
  QTimer* giveUp = nullptr;

  bool Running() const { return camera != nullptr; }

  void Start() {
    if (camera) return;
    context = std::make_unique<QObject>();
    giveUp = new QTimer(context.get());
    giveUp->setSingleShot(true);
    giveUp->setInterval(kGiveUpMs);
    QObject::connect(giveUp, &QTimer::timeout, context.get(), [this] { DropPending(); });
    camera = std::make_unique<QCamera>(device);
    session = std::make_unique<QMediaCaptureSession>();
    session->setCamera(camera.get());
    // A camera that fails (unplugged, busy) takes no pictures; nothing is said.
    QObject::connect(camera.get(), &QCamera::errorOccurred, context.get(),
                     [this](QCamera::Error error, const QString&) {
                       if (error != QCamera::NoError) DropPending();
                     });
    firstFrame.invalidate();
    AttachOutput();
    camera->start();
  }

  void Stop() {
    if (!camera) return;
    QObject::disconnect(frames);
    pending.clear();
    camera->stop();
    session->setVideoOutput(nullptr);
    session->setCamera(nullptr);
    session.reset();
    camera.reset();
    ownSink.reset();
    context.reset();
    giveUp = nullptr;
  }

  // A running camera does not follow a change of its output: it starts again on the new
  // one, keeping the pictures that wait.
  void Restart() {
    const QStringList waiting = pending;
    Stop();
    Start();
    pending = waiting;
    if (!pending.isEmpty()) giveUp->start();
  }

  // Frames go to the live window when there is one, else to a sink of the channel's own.
  void AttachOutput() {
    QObject::disconnect(frames);
    QVideoSink* sink = nullptr;
    if (widget) {
      session->setVideoOutput(widget.data());
      ownSink.reset();
      sink = widget->videoSink();
    } else {
      if (!ownSink) ownSink = std::make_unique<QVideoSink>();
      session->setVideoSink(ownSink.get());
      sink = ownSink.get();
    }
    if (sink)
      frames = QObject::connect(sink, &QVideoSink::videoFrameChanged, context.get(),
                                [this](const QVideoFrame& frame) { OnFrame(frame); });
  }

  void OnFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    if (!firstFrame.isValid()) firstFrame.start();
    if (pending.isEmpty() || firstFrame.elapsed() < kSettleMs) return;
    const QImage image = frame.toImage();
    if (image.isNull()) return;
    const QStringList paths = pending;
    pending.clear();
    giveUp->stop();
    for (const QString& path : paths) CameraCaptureCard::WriteSnapshot(image, path);
    StopWhenIdle();
  }

  void DropPending() {
    pending.clear();
    if (giveUp) giveUp->stop();
    StopWhenIdle();
  }

  // Takes the live video out of its window (the caller says what the camera does next).
  void DeleteWidget() {
    if (!widget) return;
    QVideoWidget* w = widget.data();
    QObject::disconnect(w, nullptr, &owner, nullptr);
    widget.clear();
    if (session && session->videoOutput() == w) session->setVideoOutput(nullptr);
    delete w;
  }

  // The live window went away: pictures still waiting take their frame from the channel's
  // own sink; with none the camera stops.
  void WindowGone() {
    QMetaObject::invokeMethod(
        &owner,
        [this] {
          if (widget || !camera) return;
          if (pending.isEmpty())
            Stop();
          else
            Restart();
        },
        Qt::QueuedConnection);
  }

  // Stops the camera once nothing needs it; later, since this runs inside the signals of
  // the objects that a stop deletes.
  void StopWhenIdle() {
    QMetaObject::invokeMethod(
        &owner, [this] { if (!widget && pending.isEmpty()) Stop(); }, Qt::QueuedConnection);
  }
};

struct CameraCaptureCard::Channels {
  bool found = false;
  std::vector<std::unique_ptr<CameraChannel>> list;

  void Add(const QCameraDevice& device) {
    auto channel = std::make_unique<CameraChannel>();
    channel->device = device;
    list.push_back(std::move(channel));
  }
  // The devices, looked for at the first call that needs them.
  void Find() {
    if (found) return;
    found = true;
    if (!MayHaveCameras()) return;
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) Add(device);
  }
  CameraChannel* At(int channel) {
    Find();
    return channel >= 0 && channel < int(list.size()) ? list[size_t(channel)].get() : nullptr;
  }
};

CameraCaptureCard::CameraCaptureCard() : d_(std::make_unique<Channels>()) {}

CameraCaptureCard::CameraCaptureCard(const QList<QCameraDevice>& devices) : d_(std::make_unique<Channels>()) {
  d_->found = true;
  for (const QCameraDevice& device : devices) d_->Add(device);
}

CameraCaptureCard::~CameraCaptureCard() { StopAll(); }

void CameraCaptureCard::StopAll() {
  for (auto& channel : d_->list) {
    channel->DeleteWidget();
    channel->Stop();
  }
}

bool CameraCaptureCard::HasDevice() const {
  d_->Find();
  return !d_->list.empty();
}

bool CameraCaptureCard::CapturePicture(int channel, const QString& path) {
  CameraChannel* c = d_->At(channel);
  if (!c || !SnapshotPathAllowed(path)) return false;
  c->Start();
  c->pending << path;
  c->giveUp->start();
  return true;
}

bool CameraCaptureCard::ConnectVideo(int channel, QWidget* window) {
  CameraChannel* c = d_->At(channel);
  if (!c || !window) return false;
  if (c->widget && c->widget->parentWidget() == window) return true;
  c->DeleteWidget();
  auto* widget = new QVideoWidget(window);
  if (!window->layout()) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  window->layout()->addWidget(widget);
  widget->show();
  c->widget = widget;
  // A window that goes away takes its video with it.
  QObject::connect(widget, &QObject::destroyed, &c->owner, [c] { c->WindowGone(); });
  if (c->Running())
    c->Restart();
  else
    c->Start();
  return true;
}

void CameraCaptureCard::DisconnectVideo(int channel) {
  CameraChannel* c = d_->found ? d_->At(channel) : nullptr;
  if (!c || !c->widget) return;
  c->DeleteWidget();
  if (c->Running()) {
    if (c->pending.isEmpty())
      c->Stop();
    else
      c->Restart();  // the waiting pictures still get their frame
  }
}

bool CameraCaptureCard::VideoConnected(int channel) const {
  CameraChannel* c = d_->found ? d_->At(channel) : nullptr;
  return c && c->widget && c->Running();
}

bool CameraCaptureCard::SnapshotPathAllowed(const QString& path) {
  if (path.trimmed().isEmpty() || path.contains(QChar(0))) return false;
  const QString folder = PhotoFolder() + QLatin1Char('/');
  const QString file = AbsolutePath(path);
  return file.startsWith(folder) && file.size() > folder.size();
}

bool CameraCaptureCard::WriteSnapshot(const QImage& image, const QString& path) {
  if (image.isNull() || !SnapshotPathAllowed(path)) return false;
  QDir().mkpath(PhotoFolder());
  QSaveFile file(AbsolutePath(path));
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, "jpg");
  writer.setQuality(kJpegQuality);
  if (!writer.write(image)) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
