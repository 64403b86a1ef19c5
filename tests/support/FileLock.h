#pragma once
// Another program holding a SQLite file's write lock: a connection of its own in an exclusive
// transaction, through SQLite itself (readers and writers of the file wait, then fail).
#include <QFile>
#include <QString>
#include <sqlite3.h>

class ExclusiveHolder {
 public:
  explicit ExclusiveHolder(const QString& file) {
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h_, SQLITE_OPEN_READWRITE, nullptr);
    ok_ = sqlite3_exec(h_, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~ExclusiveHolder() {
    Release();
    sqlite3_close(h_);
  }
  ExclusiveHolder(const ExclusiveHolder&) = delete;
  ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;
  bool Holding() const { return ok_; }
  void Release() {
    if (ok_) sqlite3_exec(h_, "commit", nullptr, nullptr, nullptr);
    ok_ = false;
  }

 private:
  sqlite3* h_ = nullptr;
  bool ok_ = false;
};
