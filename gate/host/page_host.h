#pragma once

#include "wardpage.h"

#include <QLibrary>
#include <QPointer>
#include <QString>

#include <optional>

class QWidget;

namespace wardpage {

// Finds the library registered for the gate page in the user's data folders. On failure returns nothing and
// says why in `error`.
std::optional<QString> registeredLibraryPath(QString& error);

// Holds a loaded Wardpage library and the one page created from it. The library is unloaded only after the
// page is gone and the library agrees; unloading under a live widget would crash the host.
class PageHost
{
public:
    PageHost() = default;
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;
    ~PageHost();

    // Loads the library and creates the page. On failure returns false with a message in errorText().
    bool load(const QString& libraryPath);

    // Calls DllRegisterServer or DllUnregisterServer of a library without creating any page.
    bool registerLibrary(const QString& libraryPath);
    bool unregisterLibrary(const QString& libraryPath);

    QWidget* page() const { return widget_.data(); }
    bool isLoaded() const { return library_.isLoaded(); }
    QString errorText() const { return error_; }

    // Releases the page (destroying its widget wherever it sits), then unloads the library if it may go.
    void release();

private:
    bool open(const QString& libraryPath);
    QFunctionPointer symbol(const char* name);
    bool fail(const QString& message);
    void unloadIfAllowed();

    QLibrary library_;
    QString path_;
    Page* pageObject_ = nullptr;
    QPointer<QWidget> widget_;
    QString error_;
};

} // namespace wardpage
