'use strict';
// MessageChannel, MessagePort, MessageEvent and BroadcastChannel within one thread. Messages are copied
// with structuredClone and delivered asynchronously, each as its own task. A port with a message listener
// (or an onmessage handler) keeps the process alive until it is closed or unref()ed, as in Node.
//
// worker_threads gives ports whose other end lives in another thread the same interface through
// `internal.portTransport`: the port hands outgoing messages to the transport instead of its peer.

const { validateFunction } = internal.errors;

class MessageEvent extends Event {
  #data;
  #origin;
  #lastEventId;
  #source;
  #ports;

  constructor(type, options = {}) {
    if (arguments.length === 0) {
      throw internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS', 'The "type" argument must be specified');
    }
    super(type, options);
    this.#data = options?.data ?? null;
    this.#origin = options?.origin ?? '';
    this.#lastEventId = options?.lastEventId ?? '';
    this.#source = options?.source ?? null;
    this.#ports = options?.ports ? [...options.ports] : [];
  }

  get data() { return this.#data; }
  get origin() { return this.#origin; }
  get lastEventId() { return this.#lastEventId; }
  get source() { return this.#source; }
  get ports() { return this.#ports; }
}

// Keep-alive: an interval that never fires while any port or channel is listening.
let keepAliveTimer = null;
const listening = new Set();

function updateKeepAlive() {
  if (listening.size > 0 && keepAliveTimer === null) {
    keepAliveTimer = setInterval(() => {}, 2 ** 31 - 1);
  } else if (listening.size === 0 && keepAliveTimer !== null) {
    clearInterval(keepAliveTimer);
    keepAliveTimer = null;
  }
}

const kCreate = Symbol('create');
const listenerWrappers = new WeakMap();

// The EventEmitter-style methods that Node's ports have beside the EventTarget ones: 'message' listeners
// receive the data itself.
class NodeEventTarget extends EventTarget {
  on(type, listener) {
    validateFunction(listener, 'listener');
    let wrapper = listenerWrappers.get(listener);
    if (wrapper === undefined) {
      wrapper = (event) => (type === 'message' || type === 'messageerror' ? listener.call(this, event.data) : listener.call(this));
      listenerWrappers.set(listener, wrapper);
    }
    this.addEventListener(type, wrapper);
    return this;
  }

  addListener(type, listener) {
    return this.on(type, listener);
  }

  once(type, listener) {
    validateFunction(listener, 'listener');
    const wrapper = (event) => {
      this.off(type, listener);
      return type === 'message' || type === 'messageerror' ? listener.call(this, event.data) : listener.call(this);
    };
    listenerWrappers.set(listener, wrapper);
    this.addEventListener(type, wrapper);
    return this;
  }

  off(type, listener) {
    const wrapper = listenerWrappers.get(listener);
    if (wrapper !== undefined) this.removeEventListener(type, wrapper);
    return this;
  }

  removeListener(type, listener) {
    return this.off(type, listener);
  }

  emit(type, arg) {
    const event = type === 'message' ? new MessageEvent('message', { data: arg }) : new Event(type);
    return this.dispatchEvent(event);
  }
}

class MessagePort extends NodeEventTarget {
  #peer = null;
  #transport = null;
  #queue = [];
  #started = false;
  #closed = false;
  #refed = true;
  #listeners = 0;
  #onmessage = null;
  #scheduled = false;

  constructor(token) {
    if (token !== kCreate) throw internal.errors.codeError(TypeError, 'ERR_CONSTRUCT_CALL_INVALID', 'Constructor cannot be called');
    super();
  }

  static _pair() {
    const a = new MessagePort(kCreate);
    const b = new MessagePort(kCreate);
    a.#peer = b;
    b.#peer = a;
    return [a, b];
  }

  // A port whose other end is elsewhere: transport.post(value) carries messages out, transport.close()
  // tells the other end, and the owner calls _deliver for each message that arrives.
  static _remote(transport) {
    const port = new MessagePort(kCreate);
    port.#transport = transport;
    return port;
  }

  // This port's other end moves to another thread: from now on messages go out through transport. Messages
  // that the peer had not yet received leave with it.
  _rewire(transport) {
    this.#peer = null;
    this.#transport = transport;
  }

  // This port moves to another thread: it ends here without telling its peer. Returns its undelivered
  // messages.
  _neuter() {
    const queue = this.#queue;
    this.#closed = true;
    this.#queue = [];
    this.#peer = null;
    this.#transport = null;
    listening.delete(this);
    updateKeepAlive();
    return queue;
  }

  // receiveMessageOnPort: the oldest message not yet delivered, taken synchronously.
  _receiveOne() {
    if (this.#queue.length === 0) return undefined;
    return { message: this.#queue.shift() };
  }

  // The peer of a local pair (null once either end has moved).
  _peer() {
    return this.#peer;
  }

  get _closed() {
    return this.#closed;
  }

  get onmessage() {
    return this.#onmessage;
  }

  // The event target calls the handler itself; setting one starts the port and counts as a listener.
  set onmessage(handler) {
    const had = this.#onmessage !== null;
    this.#onmessage = typeof handler === 'function' ? handler : null;
    const has = this.#onmessage !== null;
    if (has !== had) {
      this.#listeners += has ? 1 : -1;
      if (has) this.start();
      this.#updateListening();
    }
  }

  addEventListener(type, listener, options) {
    super.addEventListener(type, listener, options);
    if (type === 'message') {
      this.#listeners++;
      this.start();
      this.#updateListening();
    }
  }

  removeEventListener(type, listener, options) {
    super.removeEventListener(type, listener, options);
    if (type === 'message' && this.#listeners > 0) {
      this.#listeners--;
      this.#updateListening();
    }
  }

  #updateListening() {
    if (!this.#closed && this.#refed && this.#listeners > 0) listening.add(this);
    else listening.delete(this);
    updateKeepAlive();
  }

  postMessage(value, transfer) {
    if (arguments.length === 0) {
      throw internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS', 'The "value" argument must be specified');
    }
    if (this.#closed) return;
    const options = Array.isArray(transfer) ? { transfer } : transfer;
    if (this.#transport !== null) {
      this.#transport.post(value, options);
      return;
    }
    const data = structuredClone(value, options);
    if (this.#peer !== null) this.#peer._deliver(data);
  }

  _deliver(data) {
    if (this.#closed) return;
    this.#queue.push(data);
    this.#schedule();
  }

  #schedule() {
    if (!this.#started || this.#scheduled || this.#queue.length === 0) return;
    this.#scheduled = true;
    // The messages queued by then arrive together, as one task.
    setImmediate(() => {
      this.#scheduled = false;
      let count = this.#queue.length;
      while (count-- > 0 && this.#started && !this.#closed) {
        const data = this.#queue.shift();
        this.dispatchEvent(new MessageEvent('message', { data }));
      }
      this.#schedule();
    });
  }

  start() {
    this.#started = true;
    this.#schedule();
  }

  close() {
    if (this.#closed) return;
    this.#closed = true;
    this.#queue = [];
    listening.delete(this);
    updateKeepAlive();
    const peer = this.#peer;
    this.#peer = null;
    if (this.#transport !== null) this.#transport.close();
    setImmediate(() => this.dispatchEvent(new Event('close')));
    if (peer !== null) peer.close();
  }

  ref() {
    this.#refed = true;
    this.#updateListening();
    return this;
  }

  unref() {
    this.#refed = false;
    this.#updateListening();
    return this;
  }

  hasRef() {
    return this.#refed && this.#listeners > 0 && !this.#closed;
  }

  get [Symbol.toStringTag]() {
    return 'MessagePort';
  }
}

class MessageChannel {
  constructor() {
    const [port1, port2] = MessagePort._pair();
    this.port1 = port1;
    this.port2 = port2;
  }
}

// Channels by name in this thread.
const broadcast = new Map();

class BroadcastChannel extends NodeEventTarget {
  #name;
  #closed = false;
  #refed = true;
  #onmessage = null;

  constructor(name) {
    if (arguments.length === 0) {
      throw internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS', 'The "name" argument must be specified');
    }
    super();
    this.#name = `${name}`;
    let set = broadcast.get(this.#name);
    if (set === undefined) broadcast.set(this.#name, (set = new Set()));
    set.add(this);
  }

  get name() {
    return this.#name;
  }

  get onmessage() {
    return this.#onmessage;
  }

  set onmessage(handler) {
    this.#onmessage = typeof handler === 'function' ? handler : null;
    if (this.#onmessage !== null && this.#refed && !this.#closed) listening.add(this);
    updateKeepAlive();
  }

  addEventListener(type, listener, options) {
    super.addEventListener(type, listener, options);
    if (type === 'message' && this.#refed && !this.#closed) {
      listening.add(this);
      updateKeepAlive();
    }
  }

  postMessage(message) {
    if (this.#closed) {
      throw new DOMException('BroadcastChannel is closed.', 'InvalidStateError');
    }
    const set = broadcast.get(this.#name);
    for (const other of set) {
      if (other === this) continue;
      const data = structuredClone(message);
      setImmediate(() => {
        if (!other.#closed) other.dispatchEvent(new MessageEvent('message', { data }));
      });
    }
  }

  close() {
    if (this.#closed) return;
    this.#closed = true;
    const set = broadcast.get(this.#name);
    set.delete(this);
    if (set.size === 0) broadcast.delete(this.#name);
    listening.delete(this);
    updateKeepAlive();
  }

  ref() {
    this.#refed = true;
    return this;
  }

  unref() {
    this.#refed = false;
    listening.delete(this);
    updateKeepAlive();
    return this;
  }

  get [Symbol.toStringTag]() {
    return 'BroadcastChannel';
  }
}

module.exports = { MessageChannel, MessagePort, MessageEvent, BroadcastChannel, NodeEventTarget };
