'use strict';
// fs.watch and fs.promises.watch on the system's file-change notifications (inotify through libuv). A
// recursive watch of a directory watches every directory below it, one native watcher each, and names
// files by their path relative to the watched directory, as Node does on Linux.

const { EventEmitter } = require('events');
const { op_fs_watch_start, op_fs_watch_next, op_fs_watch_close, op_fs_watch_ref } = internal.ops;
const { invalidArgType, validateObject } = internal.errors;

function toPathText(path) {
  if (path instanceof URL) return require('url').fileURLToPath(path);
  if (Buffer.isBuffer(path)) return path.toString();
  if (typeof path !== 'string') throw invalidArgType('filename', 'of type string or an instance of Buffer or URL', path);
  return path;
}

function abortError(signal) {
  const reason = signal ? signal.reason : undefined;
  const err = new Error('The operation was aborted', reason !== undefined ? { cause: reason } : undefined);
  err.code = 'ABORT_ERR';
  err.name = 'AbortError';
  if (typeof Error.captureStackTrace === 'function') Error.captureStackTrace(err, abortError);
  return err;
}

function startError(err, path) {
  if (err && typeof err === 'object' && err.syscall === 'watch') err.filename = path;
  return err;
}

class FSWatcher extends EventEmitter {
  #ids = new Map();  // native id -> directory prefix ('' for the watched path itself)
  #closed = false;
  #refed;
  #encoding;
  #root;
  #recursive;

  constructor(path, persistent, recursive, encoding) {
    super();
    this.#refed = persistent;
    this.#encoding = encoding;
    this.#root = path;
    this.#recursive = recursive;
    this._handle = {};
    this.#add(path, '');
    if (recursive) {
      let isDir = false;
      try {
        isDir = require('fs').statSync(path).isDirectory();
      } catch {}
      if (isDir) this.#addTree(path, '');
    }
  }

  #add(dir, prefix) {
    let id;
    try {
      id = op_fs_watch_start(dir, this.#refed);
    } catch (err) {
      throw startError(err, dir);
    }
    this.#ids.set(id, prefix);
    this.#pump(id);
  }

  #addTree(dir, prefix) {
    let entries;
    try {
      entries = require('fs').readdirSync(dir, { withFileTypes: true });
    } catch {
      return;
    }
    for (const e of entries) {
      if (!e.isDirectory()) continue;
      const sub = `${prefix}${e.name}`;
      try {
        this.#add(`${dir}/${e.name}`, `${sub}/`);
      } catch {
        continue;
      }
      this.#addTree(`${dir}/${e.name}`, `${sub}/`);
    }
  }

  async #pump(id) {
    for (;;) {
      let batch;
      try {
        batch = await op_fs_watch_next(id);
      } catch (err) {
        if (this.#closed) return;
        this.emit('error', err);
        this.close();
        return;
      }
      if (batch === null || this.#closed) return;
      const prefix = this.#ids.get(id);
      if (prefix === undefined) return;
      for (const [eventType, name] of batch) {
        if (this.#closed) return;
        const relative = name === null ? null : `${prefix}${name}`;
        if (this.#recursive && eventType === 'rename' && relative !== null) this.#track(relative);
        this.emit('change', eventType, this.#encode(relative));
      }
    }
  }

  // A directory that appeared below a recursive watch is watched too.
  #track(relative) {
    const full = `${this.#root}/${relative}`;
    let isDir = false;
    try {
      isDir = require('fs').statSync(full).isDirectory();
    } catch {}
    if (!isDir) return;
    const prefix = `${relative}/`;
    for (const p of this.#ids.values()) if (p === prefix) return;
    try {
      this.#add(full, prefix);
      this.#addTree(full, prefix);
    } catch {}
  }

  #encode(name) {
    if (name === null) return null;
    if (this.#encoding === 'buffer') return Buffer.from(name);
    if (this.#encoding === 'utf8' || this.#encoding === 'utf-8') return name;
    return Buffer.from(name).toString(this.#encoding);
  }

  close() {
    if (this.#closed) return;
    this.#closed = true;
    for (const id of this.#ids.keys()) op_fs_watch_close(id);
    this.#ids.clear();
    this._handle = null;
    process.nextTick(() => this.emit('close'));
  }

  ref() {
    this.#refed = true;
    for (const id of this.#ids.keys()) op_fs_watch_ref(id, true);
    return this;
  }

  unref() {
    this.#refed = false;
    for (const id of this.#ids.keys()) op_fs_watch_ref(id, false);
    return this;
  }
}

function readOptions(options) {
  if (typeof options === 'string') return { encoding: options };
  if (options === undefined || options === null) return {};
  validateObject(options, 'options');
  return options;
}

function watch(filename, options, listener) {
  if (typeof options === 'function') {
    listener = options;
    options = undefined;
  }
  const path = toPathText(filename);
  const { persistent = true, recursive = false, encoding = 'utf8', signal } = readOptions(options);
  const watcher = new FSWatcher(path, persistent !== false, recursive === true, encoding);
  if (typeof listener === 'function') watcher.on('change', listener);
  if (signal !== undefined) {
    if (signal.aborted) process.nextTick(() => watcher.close());
    else signal.addEventListener('abort', () => watcher.close(), { once: true });
  }
  return watcher;
}

// fs.promises.watch: an async iterator of { eventType, filename }.
async function* watchPromise(filename, options) {
  const path = toPathText(filename);
  const { persistent = true, recursive = false, encoding = 'utf8', signal } = readOptions(options);
  if (signal !== undefined && signal.aborted) throw abortError(signal);
  const watcher = new FSWatcher(path, persistent !== false, recursive === true, encoding);
  const queue = [];
  let failure = null;
  let wake = null;
  const notify = () => {
    if (wake !== null) {
      const w = wake;
      wake = null;
      w();
    }
  };
  watcher.on('change', (eventType, name) => {
    queue.push({ eventType, filename: name });
    notify();
  });
  watcher.on('error', (err) => {
    failure ??= err;
    notify();
  });
  const onAbort = () => {
    failure ??= abortError(signal);
    notify();
  };
  signal?.addEventListener('abort', onAbort, { once: true });
  try {
    for (;;) {
      if (queue.length > 0) {
        yield queue.shift();
        continue;
      }
      if (failure !== null) throw failure;
      await new Promise((resolve) => {
        wake = resolve;
      });
    }
  } finally {
    signal?.removeEventListener('abort', onAbort);
    watcher.close();
  }
}

module.exports = { FSWatcher, watch, watchPromise };
