#include "app/StationFiles.h"

#include <QByteArray>
#include <QFileInfo>

#include "platform/shell/SafeSave.h"

namespace {

// ASCII, so it is GBK as it stands; CR LF as every INI file of the station.
QByteArray DefaultConfigFileBytes() {
  QByteArray text = "[SysSet]\r\nDecimal=2\r\n\r\n[SysPort]\r\ngybbh1=1\r\ngybbh2=2\r\n";
  for (int n = 1; n <= 6; ++n) {
    // Block 1's keys carry no number; the others end in their block number.
    const QByteArray suffix = n == 1 ? QByteArray() : QByteArray::number(n);
    text += "Port" + suffix + "=\\\\.\\COM" + QByteArray::number(n) + "\r\n";
    text += "Protocl" + suffix + "=9600,None,8,1\r\n";
    // The control boxes (5 and 6) have no read interval and no frame.
    if (n <= 4) text += "TimeOut" + suffix + "=100\r\nReadNum" + suffix + "=10\r\n";
  }
  return text + "\r\n[DataFormat]\r\n";
}

}  // namespace

bool CreateDefaultConfigFile(const QString& path, QString* error) {
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
    if (error) *error = QStringLiteral("文件已存在：%1").arg(path);
    return false;
  }
  QString reason;
  if (SaveWholeFile(path, DefaultConfigFileBytes(), &reason)) return true;
  if (error) *error = QStringLiteral("无法写入%1：%2").arg(path, reason);
  return false;
}
