#pragma once
// The pictures of a weighing record, without the screen: the eight stored in its picture
// row, and the files the cameras write when it is saved.
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

namespace czyw {

// The eight pictures of the record's picture row (tp1..tp8), each decoded as JPEG, else as
// a Windows bitmap, else a null image; false (pictures untouched) without the row or when
// the select was refused as a misuse of the dataset.
bool ReadRecordPictures(const QString& ticket, QList<QImage>* pictures);
QImage DecodeRecordPicture(const QByteArray& bytes);

// What the camera files of a weighing are called, before "_<channel>.jpg":
// photo/<ticket><weighing>_<yyyymmddhhnnss>. Empty when the ticket would lead out of
// photo/ (a path separator or a null character in it).
QString PictureFileStem(const QString& ticket, const QString& weighing, const QDateTime& at);

}  // namespace czyw
