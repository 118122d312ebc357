#pragma once
// The set-up every window test shares. Header-only: the window test programs (tests/<folder>/ui) include it
// and link Qt Widgets; the logic test programs never do.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "platform/scripted_messages.h"
#include "platform/virtual_time.h"
#include "support/own_qt_application.h"
#include "ui/core/window_context.h"
#include "workstation/workstation.h"

namespace spiro::test {

// Each window test owns its application object for the test's lifetime.
using WindowTestApplication = OwnQtApplication<QApplication>;

// The application and the context every window takes: a Workstation (on the heap: it is large), scripted
// answers to its messages and virtual time. A test's fixture derives from it and adds its window and data
// after these members, so the window goes before the context it holds.
class WindowTest : public ::testing::Test, protected WindowTestApplication {
  protected:
    WindowTest() = default;
    // For a test whose window shows or stores the local date and time: the virtual clock starts there.
    explicit WindowTest(platform::LocalDateTime start) : time(start) {}

    std::unique_ptr<workstation::Workstation> ws = std::make_unique<workstation::Workstation>();
    platform::ScriptedMessages messages;
    platform::VirtualTime time;
    core::WindowContext context{*ws, messages, time};
};

}  // namespace spiro::test
