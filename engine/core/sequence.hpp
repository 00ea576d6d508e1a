#pragma once
// Timed sequences: resumable routines written as C++20 coroutines.
//
//   Sequence waitFirstCam() {
//       co_await seconds(5.5f);   // scaled game time
//       camera->setActive(true);
//       co_await nextFrame();
//   }
//   ...
//   startSequence("waitFirstCam", waitFirstCam());
//
// Starting one runs it at once up to its first wait. A wait never resumes in the
// frame in which it began: a wait of N seconds resumes in the sequence phase of the
// first later frame whose game time is at least N seconds past the game time of the
// frame in which the wait began (a wait that starts mid-frame counts from that
// frame's start, so N = 0 means "next frame"). nextFrame() resumes in the next frame.

#include <coroutine>
#include <exception>
#include <utility>

namespace ic {

struct WaitRequest {
    enum class Kind { None, Seconds, Frame } kind = Kind::None;
    double seconds = 0;
};

class Sequence {
public:
    struct promise_type {
        WaitRequest wait;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Sequence() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    Handle handle_;
};

struct WaitAwaitable {
    WaitRequest request;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
    void await_resume() const noexcept {}
};

// Waits N seconds of scaled game time.
inline WaitAwaitable seconds(double n) { return {{WaitRequest::Kind::Seconds, n}}; }
// Waits until the next frame.
inline WaitAwaitable nextFrame() { return {{WaitRequest::Kind::Frame, 0}}; }

}  // namespace ic
