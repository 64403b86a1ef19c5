#pragma once
// A pseudo-terminal pair for serial tests: the program opens SlavePath() as its port, the
// test plays the device on the master side.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cerrno>
#include <vector>

#include "platform/serial/Comm.h"

class PseudoTerminal {
 public:
  // A terminal whose name a serial lock file of another program names (programs elsewhere on
  // the machine may hold terminals of the same numbers) is kept aside while another one is
  // opened, so the test's port is never taken for one that program holds.
  PseudoTerminal() {
    std::vector<int> skipped;
    for (int tries = 0; tries < 64; ++tries) {
      QString path;
      const int master = OpenMaster(&path);
      if (master < 0) break;
      const QString lock = SerialLockFilePath(path);
      if (lock.isEmpty() || !QFile::exists(lock)) {
        master_ = master;
        slavePath_ = path;
        break;
      }
      skipped.push_back(master);
    }
    for (const int fd : skipped) ::close(fd);
  }
  ~PseudoTerminal() { Close(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool IsValid() const { return master_ >= 0 && !slavePath_.isEmpty(); }
  QString SlavePath() const { return slavePath_; }

  // Writes all bytes as the device would send them (waits while the port's queue is full).
  bool Write(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(master_, bytes.constData() + done, size_t(bytes.size() - done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += n;
    }
    return true;
  }

  // What the program has written, until `count` bytes are there (the pseudo-terminal hands
  // them over a moment after the write) or `guardMs` have passed.
  QByteArray Read(int count, int guardMs = 2000) {
    QByteArray out = ReadAvailable();
    while (out.size() < count) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, guardMs) <= 0) break;
      out += ReadAvailable();
    }
    return out;
  }

  // What the program has written so far, without waiting.
  QByteArray ReadAvailable() {
    QByteArray out;
    char buf[4096];
    for (;;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, int(n));
    }
    return out;
  }

 private:
  // A new master and its slave's path; -1 when none can be had.
  static int OpenMaster(QString* path) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) return -1;
    const char* name = ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    if (!name) {
      ::close(master);
      return -1;
    }
    *path = QString::fromLocal8Bit(name);
    return master;
  }
  void Close() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }
  int master_ = -1;
  QString slavePath_;
};
