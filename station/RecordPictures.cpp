/*
 * Reads a weighing record's stored pictures and builds the file stem for new stills.
 * ReadRecordPictures selects the dict_czjl_tp row of a ticket and decodes its columns tp1 to tp8
 * through DecodeRecordPicture; PictureFileStem refuses a ticket holding a slash, backslash or null
 * character.
 */
#include "station/RecordPictures.h"

#include <QBuffer>
#include <QImageReader>

#include "platform/db/Quote.h"
#include "platform/shell/ProgramDir.h"
#include "platform/text/Format.h"
#include "shell/UnitDM.h"
#include "shell/mdPublic.h"

namespace czyw {

QImage DecodeRecordPicture(const QByteArray& bytes) {
  // An empty or unreadable picture is a null one, so the image control shows nothing rather
  // than an older picture.
  if (bytes.isEmpty()) return QImage();
  // Content sniffing is off, so the bytes are tried strictly as JPEG, then as BMP, each with a
  // fresh buffer read from the start.
  for (const char* format : {"jpeg", "bmp"}) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (!image.isNull()) return image;
  }
  return QImage();
}

bool ReadRecordPictures(const QString& ticket, QList<QImage>* pictures) {
  Query* q = DM->adqbrush1;
  if (!mdPublic::OpenQueryOn(q, QStringLiteral("select * from dict_czjl_tp  where  bdh=") + QuotedStr(ticket))) return false;
  // With no row, *pictures is left untouched and false returned; a found row always yields eight
  // entries.
  if (q->Eof()) return false;
  pictures->clear();
  for (int i = 1; i <= 8; ++i) *pictures << DecodeRecordPicture(q->FieldByName(QStringLiteral("tp%1").arg(i)).AsBytes());
  return true;
}

QString PictureFileStem(const QString& ticket, const QString& weighing, const QDateTime& at) {
  if (ticket.contains(QLatin1Char('/')) || ticket.contains(QLatin1Char('\\')) || ticket.contains(QChar(0)))
    return QString();
  return ProgramPath(QStringLiteral("photo/")) + ticket + weighing + QLatin1Char('_') +
         FormatDateTime(QStringLiteral("yyyymmddhhnnss"), at);
}

}  // namespace czyw
