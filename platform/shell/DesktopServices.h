#pragma once
// What the program asks of the desktop beyond its own windows: closing another
// program's window by its title, and opening a document with its default
// handler. Tests replace both with recorders.
#include <QString>
#include <functional>

// Asks the top-level window with exactly this title to close (synchronously where
// the platform can). False when no such window exists; there is none to find on
// this platform's desktop, so the real implementation finds nothing.
bool CloseWindowByTitle(const QString& title);
void SetWindowCloserForTests(std::function<bool(const QString&)> closer);

// Opens a document with the desktop's default handler. False (and nothing shown)
// when the file does not exist or no handler takes it.
bool OpenDocument(const QString& path);
void SetDocumentOpenerForTests(std::function<bool(const QString&)> opener);
