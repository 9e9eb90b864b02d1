/*
 * Implements the frame tracker whose model the header sets out. set, run_job and the
 * begin_drain/end_drain bracket keep current_, tail_ and base_ in step with the job queue, and
 * they queue a marker job from a private context whenever the frame changes while jobs wait.
 * activate turns Promise.prototype.constructor into an accessor whose getter adds a reaction that
 * sets the frame for the reaction registered next. That frame is recorded in restore_ and put back
 * by run_job. capture, enter and leave carry a frame across an asynchronous operation, and nothing
 * runs until marker_ctx_ exists.
 */
#include "engine/async_frames.h"

namespace zelk::engine {

namespace {

// Frames are undefined or objects.
bool same(JSValueConst a, JSValueConst b) {
  // Different tags mean different frames. Two objects match only when they are the same pointer,
  // and two undefined values always match.
  if (JS_VALUE_GET_TAG(a) != JS_VALUE_GET_TAG(b)) return false;
  return JS_VALUE_GET_TAG(a) != JS_TAG_OBJECT || JS_VALUE_GET_PTR(a) == JS_VALUE_GET_PTR(b);
}

// Set by install; the native functions and the reaction callback reach the tracker of their
// context through it.
AsyncFrames* (*g_frames_of)(JSContext*) = nullptr;

JSValue native_get_frame(JSContext* ctx, JSValueConst, int, JSValueConst*) {
  return g_frames_of(ctx)->get(ctx);
}

JSValue native_set_frame(JSContext* ctx, JSValueConst, int argc, JSValueConst* argv) {
  JSValueConst frame = argc > 0 ? argv[0] : JS_UNDEFINED;
  // Only undefined or an object is a valid frame, and a missing argument counts as undefined.
  if (!JS_IsUndefined(frame) && !JS_IsObject(frame)) return JS_ThrowTypeError(ctx, "an async frame is an object");
  g_frames_of(ctx)->set(ctx, frame);
  return JS_UNDEFINED;
}

}  // namespace

// The new value is duplicated before the old one is freed, so replacing a slot with the value it
// already holds leaves it intact.
void AsyncFrames::replace(JSContext* ctx, JSValue& slot, JSValueConst value) {
  JSValue old = slot;
  slot = JS_DupValue(ctx, value);
  JS_FreeValue(ctx, old);
}

// Also puts restore_ back to its "no registration pending" state and frees the marker context,
// after which active() is false.
void AsyncFrames::reset(JSContext* ctx) {
  for (auto& [id, v] : ops_) JS_FreeValue(ctx, v);
  ops_.clear();
  for (JSValue* slot : {&current_, &tail_, &base_, &saved_, &promise_ctor_}) {
    JS_FreeValue(ctx, *slot);
    *slot = JS_UNDEFINED;
  }
  JS_FreeValue(ctx, restore_);
  restore_ = JS_UNINITIALIZED;
  if (marker_ctx_) JS_FreeContext(marker_ctx_);
  marker_ctx_ = nullptr;
}

JSValue AsyncFrames::marker_job(JSContext* ctx, int argc, JSValueConst* argv) {
  // The marker context's opaque is set to the tracker in activate, which is how a marker finds it.
  auto* self = static_cast<AsyncFrames*>(JS_GetContextOpaque(ctx));
  if (self && argc > 0) {
    // The marker's argument is the frame that was current when it was queued, so jobs after it run
    // in that frame.
    self->replace(ctx, self->current_, argv[0]);
    // A registration frame whose reaction never came is over.
    JS_FreeValue(ctx, self->restore_);
    self->restore_ = JS_UNINITIALIZED;
  }
  return JS_UNDEFINED;
}

void AsyncFrames::enqueue_marker(JSContext*, JSValueConst frame) {
  JSValueConst argv[1] = {frame};
  // Queued through marker_ctx_ so that run_job can recognise a marker when its context is at the
  // head of the queue.
  JS_EnqueueJob(marker_ctx_, &AsyncFrames::marker_job, 1, argv);
}

JSValue AsyncFrames::reaction_frame(JSContext* ctx, JSValueConst, int, JSValueConst*, int, JSValueConst* data) {
  AsyncFrames* self = g_frames_of(ctx);
  // Only the first reaction frame before a job records the frame to return to, so stacked
  // registrations restore the original one.
  if (JS_IsUninitialized(self->restore_)) self->restore_ = JS_DupValue(ctx, self->current_);
  self->replace(ctx, self->current_, data[0]);
  // Tells run_job that the job it just ran was this reaction itself, not the reaction it prepares
  // for.
  self->ran_reaction_frame_ = true;
  return JS_UNDEFINED;
}

JSValue AsyncFrames::constructor_get(JSContext* ctx, JSValueConst this_val, int, JSValueConst*) {
  AsyncFrames* self = g_frames_of(ctx);
  if (JS_IsPromise(this_val)) {
    // The current frame is bound as the function's data, so the reaction later sets the frame that
    // was current at registration.
    JSValue fn = JS_NewCFunctionData(ctx, &AsyncFrames::reaction_frame, 0, 0, 1, &self->current_);
    if (JS_IsException(fn)) return fn;
    // The same function is used for fulfilment and rejection, so the frame is set whichever way
    // the promise settles.
    JSValue r = JS_PromiseThen(ctx, this_val, fn, fn);
    JS_FreeValue(ctx, fn);
    if (JS_IsException(r)) return r;
    JS_FreeValue(ctx, r);
  }
  // The getter still returns the original Promise constructor, so the engine's species and resolve
  // logic sees no difference.
  return JS_DupValue(ctx, self->promise_ctor_);
}

// An assignment defines the property on the receiver, as it would over a data property.
JSValue AsyncFrames::constructor_set(JSContext* ctx, JSValueConst this_val, int argc, JSValueConst* argv) {
  // A non-object receiver is ignored, and the call returns undefined.
  if (!JS_IsObject(this_val)) return JS_UNDEFINED;
  JSValue v = argc > 0 ? JS_DupValue(ctx, argv[0]) : JS_UNDEFINED;
  // Defined writable and configurable but not enumerable, which are the attributes of the built-in
  // constructor property.
  if (JS_DefinePropertyValueStr(ctx, this_val, "constructor", v, JS_PROP_C_W_E & ~JS_PROP_ENUMERABLE) < 0) {
    return JS_EXCEPTION;
  }
  return JS_UNDEFINED;
}

void AsyncFrames::activate(JSContext* ctx) {
  JSRuntime* rt = JS_GetRuntime(ctx);
  // A raw context is enough, because markers only need a context that differs from every script
  // context.
  marker_ctx_ = JS_NewContextRaw(rt);
  if (!marker_ctx_) return;
  JS_SetContextOpaque(marker_ctx_, this);
  JSValue global = JS_GetGlobalObject(ctx);
  JSValue ctor = JS_GetPropertyStr(ctx, global, "Promise");
  JS_FreeValue(ctx, global);
  // Without a callable global Promise, the accessor is not installed, but marker_ctx_ stays, so
  // frames still follow the job queue.
  if (!JS_IsFunction(ctx, ctor)) {
    JS_FreeValue(ctx, ctor);
    return;
  }
  JSValue proto = JS_GetPropertyStr(ctx, ctor, "prototype");
  // Takes over the reference from JS_GetPropertyStr; reset frees it.
  promise_ctor_ = ctor;
  JSAtom name = JS_NewAtom(ctx, "constructor");
  JSValue get = JS_NewCFunction2(ctx, &AsyncFrames::constructor_get, "get constructor", 0, JS_CFUNC_generic, 0);
  JSValue set = JS_NewCFunction2(ctx, &AsyncFrames::constructor_set, "set constructor", 1, JS_CFUNC_generic, 0);
  // The accessor stays configurable but is not enumerable, because JS_PROP_HAS_ENUMERABLE is given
  // without JS_PROP_ENUMERABLE.
  JS_DefineProperty(ctx, proto, name, JS_UNDEFINED, get, set,
                    JS_PROP_HAS_GET | JS_PROP_HAS_SET | JS_PROP_HAS_CONFIGURABLE | JS_PROP_CONFIGURABLE |
                        JS_PROP_HAS_ENUMERABLE);
  JS_FreeValue(ctx, get);
  JS_FreeValue(ctx, set);
  JS_FreeAtom(ctx, name);
  JS_FreeValue(ctx, proto);
}

void AsyncFrames::set(JSContext* ctx, JSValueConst frame) {
  JSRuntime* rt = JS_GetRuntime(ctx);
  // Setting undefined before activation does nothing, so the machinery starts only with the first
  // real frame.
  if (!marker_ctx_) {
    if (JS_IsUndefined(frame)) return;
    activate(ctx);
    if (!marker_ctx_) return;
  }
  replace(ctx, current_, frame);
  // With an empty queue, no marker is needed: the next queued job starts a fresh region that runs
  // with base_.
  if (!JS_IsJobPending(rt)) {
    replace(ctx, tail_, frame);
    replace(ctx, base_, frame);
    fresh_region_ = true;
  } else if (!same(tail_, frame)) {
    enqueue_marker(ctx, frame);
    replace(ctx, tail_, frame);
  }
}

// Returns what JS_ExecutePendingJob returns: 0 when nothing ran, greater than 0 when a job ran,
// and less than 0 when it threw.
int AsyncFrames::run_job(JSRuntime* rt, JSContext** job_ctx) {
  if (!marker_ctx_) return JS_ExecutePendingJob(rt, job_ctx);
  JSContext* head = JS_GetPendingJobContext(rt);
  if (head == nullptr) {
    *job_ctx = nullptr;
    return 0;
  }
  // fresh_region_ is set by set when the queue was empty, so this job runs in the base_ frame
  // recorded then.
  if (fresh_region_) {
    // The first job queued after the queue emptied.
    fresh_region_ = false;
    replace(head, current_, base_);
  }
  // Markers are skipped, because they change current_ themselves.
  if (head != marker_ctx_ && !same(current_, tail_)) {
    // The jobs this one queues run after everything queued so far: mark where its frame starts.
    enqueue_marker(head, current_);
    replace(head, tail_, current_);
  }
  ran_reaction_frame_ = false;
  int r = JS_ExecutePendingJob(rt, job_ctx);
  // If the job just run was not a reaction frame but one was recorded before it, this job is the
  // reaction it was set for, so the frame goes back.
  if (head != marker_ctx_ && !ran_reaction_frame_ && !JS_IsUninitialized(restore_)) {
    // The reaction that a registration frame was set for has run.
    replace(head, current_, restore_);
    JS_FreeValue(head, restore_);
    restore_ = JS_UNINITIALIZED;
  }
  // Once the queue empties, tail and base follow the frame the last job left, ready for the next
  // region.
  if (!JS_IsJobPending(rt)) {
    JSContext* ctx = head;
    replace(ctx, tail_, current_);
    replace(ctx, base_, current_);
  }
  return r;
}

void AsyncFrames::begin_drain(JSContext* ctx) {
  // Only the outermost drain saves the caller's frame and starts from base_, so nested drains
  // leave it alone.
  if (!marker_ctx_ || drain_depth_++ > 0) return;
  replace(ctx, saved_, current_);
  replace(ctx, current_, base_);
  fresh_region_ = false;
}

void AsyncFrames::end_drain(JSContext* ctx) {
  // Unbalanced or inner calls return early, and only the outermost end restores the saved frame.
  if (!marker_ctx_ || drain_depth_ == 0 || --drain_depth_ > 0) return;
  replace(ctx, current_, saved_);
  replace(ctx, saved_, JS_UNDEFINED);
  if (!JS_IsJobPending(JS_GetRuntime(ctx))) {
    replace(ctx, tail_, current_);
    replace(ctx, base_, current_);
  } else if (!same(tail_, current_)) {
    enqueue_marker(ctx, current_);
    replace(ctx, tail_, current_);
  }
}

void AsyncFrames::capture(JSContext* ctx, std::uint64_t id) {
  // Undefined frames are not stored, so enter finds no entry and reports that nothing was entered.
  if (!marker_ctx_ || JS_IsUndefined(current_)) return;
  ops_[id] = JS_DupValue(ctx, current_);
}

JSValue AsyncFrames::enter(JSContext* ctx, std::uint64_t id) {
  auto it = ops_.find(id);
  // JS_UNINITIALIZED, not undefined, means "nothing entered", and leave checks for exactly that
  // value.
  if (it == ops_.end()) return JS_UNINITIALIZED;
  JSValue frame = it->second;
  // Each captured frame can be entered once, because the entry is removed here.
  ops_.erase(it);
  JSValue previous = JS_DupValue(ctx, current_);
  set(ctx, frame);
  JS_FreeValue(ctx, frame);
  return previous;
}

void AsyncFrames::leave(JSContext* ctx, JSValue previous) {
  // Pairs with enter. A previous value of JS_UNINITIALIZED means enter changed nothing.
  if (JS_IsUninitialized(previous)) return;
  set(ctx, previous);
  JS_FreeValue(ctx, previous);
}

void AsyncFrames::install(JSContext* ctx, JSValueConst internal, AsyncFrames* (*frames_of)(JSContext*)) {
  // A single static pointer serves every context of the process, so each install overwrites the
  // last one.
  g_frames_of = frames_of;
  JS_SetPropertyStr(ctx, internal, "getAsyncFrame", JS_NewCFunction(ctx, native_get_frame, "getAsyncFrame", 0));
  JS_SetPropertyStr(ctx, internal, "setAsyncFrame", JS_NewCFunction(ctx, native_set_frame, "setAsyncFrame", 1));
}

}  // namespace zelk::engine
