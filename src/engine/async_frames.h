// The async context frame: one value (an immutable map from AsyncLocalStorage instances to their stores,
// or undefined) that JavaScript reads and replaces through internal.getAsyncFrame/setAsyncFrame, and that
// follows work queued as microtasks.
//
// The engine offers no hook around the promise jobs it runs (an await continuation among them), so the
// frame travels with the job queue itself: when the frame changes while jobs are queued, a marker job that
// restores the new frame is queued behind them, so every job runs with the frame that was current when it
// was queued. Markers are queued from a context of their own, which tells them apart at the head of the
// queue; before a job that is not a marker runs, the frame it runs with is made the frame of the queue's
// tail, so that the jobs it queues get it too. Asynchronous operations keep the frame current when they
// started and settle their promises with it.
//
// A reaction (an await continuation, a then callback) runs with the frame current when it was registered,
// not when its promise settled. The engine reads a promise's "constructor" right before it registers such
// a reaction (await's PromiseResolve, then's SpeciesConstructor), so once frames are in use
// Promise.prototype.constructor becomes an accessor that first registers a reaction of its own on that
// promise: it runs just ahead of the one registered next and sets the frame for it alone.
//
// Nothing of this runs until a frame other than undefined has been set once.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "quickjs.h"

namespace zelk::engine {

class AsyncFrames {
 public:
  AsyncFrames() = default;
  AsyncFrames(const AsyncFrames&) = delete;
  AsyncFrames& operator=(const AsyncFrames&) = delete;

  // Frees every value held and the marker context; ctx is the main context (still alive).
  void reset(JSContext* ctx);

  bool active() const { return marker_ctx_ != nullptr; }
  JSValue get(JSContext* ctx) const { return JS_DupValue(ctx, current_); }
  void set(JSContext* ctx, JSValueConst frame);

  // JS_ExecutePendingJob, keeping the frames of queued jobs. Call begin_drain before a drain and
  // end_drain after it.
  int run_job(JSRuntime* rt, JSContext** job_ctx);
  void begin_drain(JSContext* ctx);
  void end_drain(JSContext* ctx);

  // The frame of an asynchronous operation, kept from its start to its completion.
  void capture(JSContext* ctx, std::uint64_t id);
  // Makes the frame captured for id current (returns the previous one, owned) or returns undefined.
  JSValue enter(JSContext* ctx, std::uint64_t id);
  void leave(JSContext* ctx, JSValue previous);

  // Installs internal.getAsyncFrame and internal.setAsyncFrame; the context's opaque must lead to this
  // object through frames_of.
  static void install(JSContext* ctx, JSValueConst internal, AsyncFrames* (*frames_of)(JSContext*));

 private:
  static JSValue marker_job(JSContext* ctx, int argc, JSValueConst* argv);
  static JSValue constructor_get(JSContext* ctx, JSValueConst this_val, int argc, JSValueConst* argv);
  static JSValue constructor_set(JSContext* ctx, JSValueConst this_val, int argc, JSValueConst* argv);
  static JSValue reaction_frame(JSContext* ctx, JSValueConst this_val, int argc, JSValueConst* argv, int magic,
                                JSValueConst* data);
  void activate(JSContext* ctx);
  void replace(JSContext* ctx, JSValue& slot, JSValueConst value);
  void enqueue_marker(JSContext* ctx, JSValueConst frame);

  JSContext* marker_ctx_ = nullptr;
  JSValue current_ = JS_UNDEFINED;
  JSValue tail_ = JS_UNDEFINED;  // the frame that a job queued now would run with
  JSValue base_ = JS_UNDEFINED;  // the frame of the jobs ahead of the first marker
  JSValue saved_ = JS_UNDEFINED;
  JSValue promise_ctor_ = JS_UNDEFINED;
  // Set by a registration-frame reaction: the frame to restore once the next job has run.
  JSValue restore_ = JS_UNINITIALIZED;
  bool ran_reaction_frame_ = false;
  bool fresh_region_ = false;  // the queue emptied: its next job runs with base_
  int drain_depth_ = 0;
  std::unordered_map<std::uint64_t, JSValue> ops_;
};

}  // namespace zelk::engine
