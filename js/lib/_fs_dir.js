'use strict';
// fs.opendir and Dir, fs.watchFile and fs.unwatchFile, added to the fs module by fs.js.
//
// A Dir reads its directory's entries when it is opened and hands them out one by one. watchFile polls
// with stat at its interval and calls the listener with the current and previous stats when they differ.

const { EventEmitter } = require('events');

let fs;
function fsModule() {
  fs ??= require('fs');
  return fs;
}

function dirClosed() {
  return internal.errors.codeError(Error, 'ERR_DIR_CLOSED', 'Directory handle was closed');
}

// readdir's failures name "scandir"; opening a directory names "opendir", as in Node.
function asOpendirError(err, path) {
  if (err !== null && typeof err === 'object' && err.syscall === 'scandir') {
    err.syscall = 'opendir';
    err.message = err.message.replace(/, scandir '/, ", opendir '");
  }
  return err;
}

class Dir {
  #path;
  #entries;
  #closed = false;

  constructor(path, entries) {
    this.#path = path;
    this.#entries = entries;
  }

  get path() {
    return this.#path;
  }

  readSync() {
    if (this.#closed) throw dirClosed();
    return this.#entries.length > 0 ? this.#entries.shift() : null;
  }

  read(callback) {
    if (typeof callback === 'function') {
      let entry;
      try {
        entry = this.readSync();
      } catch (err) {
        process.nextTick(callback, err);
        return;
      }
      process.nextTick(callback, null, entry);
      return;
    }
    return new Promise((resolve) => resolve(this.readSync()));
  }

  closeSync() {
    if (this.#closed) throw dirClosed();
    this.#closed = true;
    this.#entries = [];
  }

  close(callback) {
    if (typeof callback === 'function') {
      try {
        this.closeSync();
      } catch (err) {
        process.nextTick(callback, err);
        return;
      }
      process.nextTick(callback, null);
      return;
    }
    return new Promise((resolve) => {
      this.closeSync();
      resolve();
    });
  }

  async *entries() {
    try {
      for (;;) {
        const entry = await this.read();
        if (entry === null) break;
        yield entry;
      }
    } finally {
      if (!this.#closed) this.closeSync();
    }
  }

  [Symbol.asyncIterator]() {
    return this.entries();
  }
}

function toPathText(path) {
  if (path instanceof URL) return require('url').fileURLToPath(path);
  if (Buffer.isBuffer(path)) return path.toString();
  if (typeof path !== 'string') throw internal.errors.invalidArgType('path', 'of type string or an instance of Buffer or URL', path);
  return path;
}

function opendirSync(path, options) {
  const text = toPathText(path);
  try {
    return new Dir(text, fsModule().readdirSync(text, { withFileTypes: true }));
  } catch (err) {
    throw asOpendirError(err, text);
  }
}

async function opendirPromise(path, options) {
  const text = toPathText(path);
  try {
    return new Dir(text, await fsModule().promises.readdir(text, { withFileTypes: true }));
  } catch (err) {
    throw asOpendirError(err, text);
  }
}

function opendir(path, options, callback) {
  if (typeof options === 'function') {
    callback = options;
    options = undefined;
  }
  internal.errors.validateFunction(callback, 'callback');
  opendirPromise(path, options).then((dir) => callback(null, dir), (err) => callback(err));
}

// ---- watchFile ----

class StatWatcher extends EventEmitter {
  #timer = null;
  #prev;
  #path;
  #refed = true;

  constructor(path, interval, persistent) {
    super();
    this.#path = path;
    this.#prev = statOrEmpty(path);
    this.#timer = setInterval(() => this.#poll(), interval);
    this.#refed = persistent;
    if (!persistent) this.#timer.unref();
  }

  #poll() {
    const curr = statOrEmpty(this.#path);
    const prev = this.#prev;
    if (sameStats(curr, prev)) return;
    this.#prev = curr;
    this.emit('change', curr, prev);
  }

  stop() {
    if (this.#timer === null) return;
    clearInterval(this.#timer);
    this.#timer = null;
    process.nextTick(() => this.emit('stop'));
  }

  ref() {
    this.#refed = true;
    if (this.#timer !== null) this.#timer.ref();
    return this;
  }

  unref() {
    this.#refed = false;
    if (this.#timer !== null) this.#timer.unref();
    return this;
  }
}

// A missing file reads as stats whose every number is zero, as Node reports it.
function statOrEmpty(path) {
  try {
    return fsModule().statSync(path);
  } catch {
    const empty = Object.create(fsModule().Stats.prototype);
    for (const key of ['dev', 'mode', 'nlink', 'uid', 'gid', 'rdev', 'blksize', 'ino', 'size', 'blocks',
      'atimeMs', 'mtimeMs', 'ctimeMs', 'birthtimeMs']) {
      empty[key] = 0;
    }
    for (const key of ['atime', 'mtime', 'ctime', 'birthtime']) empty[key] = new Date(0);
    return empty;
  }
}

function sameStats(a, b) {
  return a.mtimeMs === b.mtimeMs && a.ctimeMs === b.ctimeMs && a.size === b.size && a.ino === b.ino &&
    a.mode === b.mode && a.nlink === b.nlink;
}

const statWatchers = new Map();

function watchFile(filename, options, listener) {
  if (typeof options === 'function') {
    listener = options;
    options = undefined;
  }
  internal.errors.validateFunction(listener, 'listener');
  const path = toPathText(filename);
  const { interval = 5007, persistent = true } = options ?? {};
  let watcher = statWatchers.get(path);
  if (watcher === undefined) {
    watcher = new StatWatcher(path, interval, persistent);
    statWatchers.set(path, watcher);
  }
  watcher.on('change', listener);
  return watcher;
}

function unwatchFile(filename, listener) {
  const path = toPathText(filename);
  const watcher = statWatchers.get(path);
  if (watcher === undefined) return;
  if (typeof listener === 'function') watcher.removeListener('change', listener);
  else watcher.removeAllListeners('change');
  if (watcher.listenerCount('change') === 0) {
    watcher.stop();
    statWatchers.delete(path);
  }
}

module.exports = { Dir, opendir, opendirSync, opendirPromise, watchFile, unwatchFile, StatWatcher };
