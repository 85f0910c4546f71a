#include "page_objects.h"

#include "gate_page.h"

#include <QApplication>
#include <QPointer>
#include <QThread>

#include <atomic>

namespace wardpage {

namespace {

std::atomic<int> liveObjects{0};
std::atomic<int> serverLocks{0};

// Counts itself among the live objects for as long as it exists.
class CountedObject
{
public:
    CountedObject() { ++liveObjects; }
    CountedObject(const CountedObject&) = delete;
    CountedObject& operator=(const CountedObject&) = delete;
    ~CountedObject() { --liveObjects; }
};

template <typename Interface> class RefCounted : public Interface
{
public:
    std::uint32_t addRef() override { return ++references_; }
    std::uint32_t release() override
    {
        const std::uint32_t left = --references_;
        if (left == 0)
            delete this;
        return left;
    }

private:
    CountedObject counted_;
    std::atomic<std::uint32_t> references_{1};
};

class GatePageObject final : public RefCounted<Page>
{
public:
    GatePageObject() : page_(new GatePage) {}
    ~GatePageObject() override
    {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr) // no thread may touch a widget any more; leaving it is all that is safe
            return;
        if (QThread::currentThread() == application->thread()) {
            delete page_.data();
            return;
        }
        // A widget may be destroyed only on the application's thread. Until that thread gets to it, the widget's
        // code must stay loaded, so it counts as a live object.
        ++liveObjects;
        QMetaObject::invokeMethod(
            application,
            [page = page_] {
                delete page.data();
                --liveObjects;
            },
            Qt::QueuedConnection);
    }

    QWidget* widget() override { return page_.data(); }

private:
    // The host may have destroyed the widget with its own window already.
    QPointer<GatePage> page_;
};

class GatePageFactory final : public RefCounted<ClassFactory>
{
public:
    Result createInstance(Page** page) override
    {
        if (page == nullptr)
            return Result::InvalidArgument;
        *page = nullptr;
        if (const Result allowed = mayMakePagesHere(); allowed != Result::Ok)
            return allowed;
        *page = new GatePageObject;
        return Result::Ok;
    }

    Result lockServer(bool lock) override
    {
        if (lock) {
            ++serverLocks;
            return Result::Ok;
        }
        int locks = serverLocks.load();
        while (locks > 0 && !serverLocks.compare_exchange_weak(locks, locks - 1)) {
        }
        return locks > 0 ? Result::Ok : Result::Failure;
    }
};

} // namespace

Result mayMakePagesHere()
{
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (application == nullptr)
        return Result::NoApplication;
    // Widgets made on another thread crash the application, at once or at its next paint.
    if (QThread::currentThread() != application->thread())
        return Result::WrongThread;
    return Result::Ok;
}

bool libraryInUse()
{
    return liveObjects.load() > 0 || serverLocks.load() > 0;
}

ClassFactory* newGatePageFactory()
{
    return new GatePageFactory;
}

} // namespace wardpage
