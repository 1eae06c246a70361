// SPDX-License-Identifier: MIT
#include "applifetime.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

namespace velmo {

namespace {

struct Pending {
    // Null once the application has gone, whatever address the next one has.
    QPointer<QCoreApplication> app;
    std::vector<void (*)()> drops;
};

// Never destroyed: Qt may run its post routines after static destructors.
Pending& ThePending() {
    static auto* pending = new Pending;
    return *pending;
}

// Qt runs its post routines at every application's end and then forgets
// them, so each application registers this anew.
void RunPending() {
    Pending& pending = ThePending();
    pending.app = nullptr;
    const std::vector<void (*)()> drops = std::exchange(pending.drops, {});
    for (void (*drop)() : drops) drop();
}

}  // namespace

bool DropWithApplication(void (*drop)()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    Pending& pending = ThePending();
    if (pending.app != app) {
        RunPending();  // what an earlier application left
        pending.app = app;
        qAddPostRoutine(&RunPending);
    }
    if (std::find(pending.drops.begin(), pending.drops.end(), drop) == pending.drops.end())
        pending.drops.push_back(drop);
    return true;
}

}  // namespace velmo
