#include "platform/capture/CameraCaptureCard.h"

#include <QCamera>
#include <QCameraDevice>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QBuffer>
#include <QImageWriter>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QWidget>
#include <vector>

#include "platform/shell/ProgramDir.h"
#include "platform/shell/SafeSave.h"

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

// A channel's live picture: the newest frame, scaled into the window. The frames come from
// the channel's own sink: Qt Multimedia's GStreamer back end (6.4) can stall a pipeline whose
// video widget does not render, and then hangs when the camera is taken off it.
class VideoView : public QWidget {
 public:
  explicit VideoView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }
  void SetFrame(const QVideoFrame& frame) {
    frame_ = frame;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isValid()) return;
    const QImage image = frame_.toImage();
    if (image.isNull()) return;
    QRect target(QPoint(0, 0), image.size().scaled(size(), Qt::KeepAspectRatio));
    target.moveCenter(rect().center());
    painter.drawImage(target, image);
  }

 private:
  QVideoFrame frame_;
};

// One camera channel. The camera runs while the channel shows live video or a picture is
// waiting for a frame; otherwise it is stopped and released. Its frames always go to its own
// sink, so the camera never changes its output while it runs.
struct CameraChannel {
  QCameraDevice device;
  QObject owner;                     // lives with the channel: deferred stops go through it
  std::unique_ptr<QObject> context;  // lives with a run: its connections and give-up timer
  std::unique_ptr<QCamera> camera;
  std::unique_ptr<QMediaCaptureSession> session;
  std::unique_ptr<QVideoSink> sink;
  QPointer<VideoView> view;          // live video, owned by its window
  QElapsedTimer firstFrame;          // since the first frame after the start
  QStringList pending;               // pictures waiting for a settled frame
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
    sink = std::make_unique<QVideoSink>();
    session->setCamera(camera.get());
    session->setVideoSink(sink.get());
    // A camera that fails (unplugged, busy) takes no pictures; nothing is said.
    QObject::connect(camera.get(), &QCamera::errorOccurred, context.get(),
                     [this](QCamera::Error error, const QString&) {
                       if (error != QCamera::NoError) DropPending();
                     });
    QObject::connect(sink.get(), &QVideoSink::videoFrameChanged, context.get(),
                     [this](const QVideoFrame& frame) { OnFrame(frame); });
    firstFrame.invalidate();
    camera->start();
  }

  void Stop() {
    if (!camera) return;
    context.reset();  // its connections first: no frame arrives during the stop
    giveUp = nullptr;
    pending.clear();
    camera->stop();
    session->setVideoSink(nullptr);
    session->setCamera(nullptr);
    session.reset();
    camera.reset();
    sink.reset();
  }

  void OnFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    if (view) view->SetFrame(frame);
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

  // Takes the live video out of its window.
  void DeleteView() {
    if (!view) return;
    VideoView* v = view.data();
    QObject::disconnect(v, nullptr, &owner, nullptr);
    view.clear();
    delete v;
  }

  // Stops the camera once nothing needs it; later, since this runs inside the signals of
  // the objects that a stop deletes.
  void StopWhenIdle() {
    QMetaObject::invokeMethod(
        &owner, [this] { if (!view && pending.isEmpty()) Stop(); }, Qt::QueuedConnection);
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
    channel->DeleteView();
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
  if (c->view && c->view->parentWidget() == window) return true;
  c->DeleteView();
  auto* view = new VideoView(window);
  if (!window->layout()) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  window->layout()->addWidget(view);
  view->show();
  c->view = view;
  // A window that goes away takes its video with it.
  QObject::connect(view, &QObject::destroyed, &c->owner, [c] { c->StopWhenIdle(); });
  c->Start();
  return true;
}

void CameraCaptureCard::DisconnectVideo(int channel) {
  CameraChannel* c = d_->found ? d_->At(channel) : nullptr;
  if (!c || !c->view) return;
  c->DeleteView();
  if (c->pending.isEmpty()) c->Stop();  // else the waiting pictures still get their frame
}

bool CameraCaptureCard::VideoConnected(int channel) const {
  CameraChannel* c = d_->found ? d_->At(channel) : nullptr;
  return c && c->view && c->Running();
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
  // Encoded in memory first, then written whole: the image writer leaks its buffer when the
  // device refuses a write halfway (a full disk).
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(kJpegQuality);
  QString reason;
  return writer.write(image) && SaveWholeFile(AbsolutePath(path), buffer.data(), &reason);  // else nothing is left
}
