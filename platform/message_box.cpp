/*
 * Routes message boxes through one process-wide state guarded by a mutex: a replaceable handler,
 * and the title AfxMessageBox uses as its caption. MessageBox takes a copy of the handler under
 * the lock and calls it after the lock is released. It falls back to ShowByDefault when no handler
 * is set, and passes a null caption or text on as an empty string.
 */
#include "platform/message_box.h"
#include "platform/afx_message_box.h"

#include <cstdio>
#include <mutex>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {
struct MessageBoxState {
  std::mutex mutex;
  MessageBoxHandler handler;
  std::string title = "Zulmar";
};

MessageBoxState& State() {
  // A function-local static is built on first use from any thread, so no setter can run before it
  // exists.
  static MessageBoxState state;
  return state;
}

// The system's own message box on Windows; standard error elsewhere.
int ShowByDefault(const char* caption, const char* text, unsigned type) {
#ifdef _WIN32
  return MessageBoxA(nullptr, text ? text : "", caption ? caption : "", type);
#else
  (void)type;
  std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
  return IDOK;
#endif
}
}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // The old handler is moved out before the new one goes in, so the caller gets it back and can
  // restore it later.
  MessageBoxHandler previous = std::move(State().handler);
  State().handler = std::move(handler);
  return previous;
}

#ifdef _WIN32
#undef MessageBox
#endif
int qordata::MessageBox(const char* text, const char* caption, unsigned type) {
  MessageBoxHandler handler;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Only a copy is taken here and called outside the lock, so a handler that shows another box
    // or installs a handler does not deadlock on the non-recursive mutex.
    handler = State().handler;
  }
  return handler ? handler(caption ? caption : "", text ? text : "", type) : ShowByDefault(caption, text, type);
}

int qordata::AfxMessageBox(const char* text, unsigned type) {
  std::string caption;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    caption = State().title;
  }
  return qordata::MessageBox(text, caption.c_str(), type);
}

void SetApplicationTitle(const char* title) {
  std::lock_guard<std::mutex> lock(State().mutex);
  // A null title is stored as an empty one.
  State().title = title ? title : "";
}

const char* GetApplicationTitle() {
  std::lock_guard<std::mutex> lock(State().mutex);
  // The pointer refers to this thread's own copy, which stays valid until the same thread calls
  // again, even if the title changes meanwhile.
  static thread_local std::string copy;
  copy = State().title;
  return copy.c_str();
}
