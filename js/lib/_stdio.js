'use strict';
// Streams over descriptors: the writable side writes synchronously (the bytes are out when write() calls
// back, so output keeps its order with console output and across process exit), the readable side pulls
// one chunk at a time from a libuv handle (terminals, pipes, sockets) or reads a file directly. They back
// process.stdin/stdout/stderr and tty.ReadStream/WriteStream.

const { op_write, op_isatty, op_pipe_open_std, op_pipe_read, op_pipe_read_stop, op_pipe_close } = internal.ops;
const { Readable, Writable } = require('stream');
const { Buffer } = require('buffer');

let fsModule;
function fs() {
  if (!fsModule) fsModule = require('fs');
  return fsModule;
}

// Pipes and terminals report failures the way sockets do ("write EPIPE"); files keep the file-system form.
function streamError(err, type) {
  if (type === 'fs' || !err || typeof err.code !== 'string' || !err.syscall) return err;
  const out = new Error(`${err.syscall} ${err.code}`);
  out.errno = typeof err.errno === 'number' && err.errno > 0 ? -err.errno : err.errno;
  out.code = err.code;
  out.syscall = err.syscall;
  return out;
}

function writeFd(fd, chunk) {
  if (fd === 1 || fd === 2) op_write(fd, chunk);
  else fs().writeSync(fd, chunk);
}

function initWriteStream(stream, fd, options) {
  Writable.call(stream, { decodeStrings: false, ...options });
  stream.fd = fd;
  stream._type = 'pipe';
}

function FdWritable(fd, options) {
  if (!(this instanceof FdWritable)) return new FdWritable(fd, options);
  initWriteStream(this, fd, options);
}
Object.setPrototypeOf(FdWritable.prototype, Writable.prototype);
Object.setPrototypeOf(FdWritable, Writable);

FdWritable.prototype._write = function _write(chunk, encoding, cb) {
  try {
    if (typeof chunk === 'string' && encoding !== 'utf8' && encoding !== 'utf-8') chunk = Buffer.from(chunk, encoding);
    writeFd(this.fd, chunk);
  } catch (err) {
    cb(streamError(err, this._type));
    return;
  }
  cb();
};

function initReadStream(stream, fd, options) {
  Readable.call(stream, { highWaterMark: 64 * 1024, ...options });
  stream.fd = fd;
  stream._pipe = undefined;
  stream._pulling = false;
  stream.on('pause', onPause);
}

function FdReadable(fd, options) {
  if (!(this instanceof FdReadable)) return new FdReadable(fd, options);
  initReadStream(this, fd, options);
}
Object.setPrototypeOf(FdReadable.prototype, Readable.prototype);
Object.setPrototypeOf(FdReadable, Readable);

FdReadable.prototype._read = function _read(size) {
  if (this._pipe === undefined) this._pipe = op_pipe_open_std(this.fd);
  if (this._pipe === null) {
    readFile(this, size);
    return;
  }
  if (this._pulling) return;
  if (this.readableFlowing === false && this.listenerCount('readable') === 0) {
    // Paused: nothing is pulled until resume() asks again, so a paused input holds the runtime open no
    // longer.
    this._readableState.reading = false;
    return;
  }
  this._pulling = true;
  op_pipe_read(this._pipe.id).then((chunk) => {
    this._pulling = false;
    if (chunk === false) {
      // Stopped by pause(): pull again if the stream wants data by now.
      const state = this._readableState;
      state.reading = false;
      if (state.flowing) this.read(0);
      return;
    }
    this.push(chunk === null ? null : internal.asBuffer(chunk));
  }, (err) => {
    this._pulling = false;
    this.destroy(streamError(err, 'pipe'));
  });
};

function readFile(stream, size) {
  const buf = Buffer.allocUnsafe(Math.max(size, 16384));
  let n;
  try {
    n = fs().readSync(stream.fd, buf, 0, buf.length, null);
  } catch (err) {
    stream.destroy(err);
    return;
  }
  // Handed over on the next turn, so that a large file does not hold the loop in one synchronous run.
  setImmediate(() => stream.push(n > 0 ? buf.subarray(0, n) : null));
}

// A paused stream stops pulling one tick later (after the read-ahead that pause() itself may start), so
// that a program that paused its input can end.
function onPause() {
  process.nextTick(stopPulling, this);
}

function stopPulling(stream) {
  if (stream._pulling && stream._pipe && !stream.readableFlowing) op_pipe_read_stop(stream._pipe.id);
}

FdReadable.prototype._destroy = function _destroy(err, cb) {
  if (this._pipe) {
    op_pipe_close(this._pipe.id);
    this._pipe = null;
  }
  cb(err);
};

// ---- the standard streams ----

// A standard stream survives destroy(): the descriptor stays open and the stream usable, as in Node.
function dummyDestroy(err, cb) {
  cb(err);
  this._undestroy();
  if (!this._writableState.emitClose) process.nextTick(() => this.emit('close'));
}

const stdio = [undefined, undefined, undefined];

function createWritableStdioStream(fd) {
  let stream;
  if (op_isatty(fd)) {
    stream = new (require('tty').WriteStream)(fd);
  } else {
    stream = new FdWritable(fd);
    let type = 'pipe';
    try {
      if (fs().fstatSync(fd).isFile()) type = 'fs';
    } catch {
      // A descriptor that cannot be examined is treated as a pipe.
    }
    stream._type = type;
  }
  stream.fd = fd;
  stream._isStdio = true;
  stream.destroySoon = stream.destroy;
  stream._destroy = dummyDestroy;
  return stream;
}

function createStdin() {
  let stream;
  if (op_isatty(0)) {
    stream = new (require('tty').ReadStream)(0);
  } else {
    stream = new FdReadable(0);
  }
  stream.fd = 0;
  return stream;
}

function stdioStream(fd) {
  let stream = stdio[fd];
  if (stream === undefined) {
    stream = fd === 0 ? createStdin() : createWritableStdioStream(fd);
    stdio[fd] = stream;
    // A terminal's new size (SIGWINCH) updates columns/rows and emits 'resize', as in Node.
    if (fd !== 0 && stream.isTTY) process.on('SIGWINCH', () => stream._refreshSize());
  }
  return stream;
}

const baseWrite = Writable.prototype.write;

// The console writes straight to the descriptor unless the program replaced the stream's write or output
// is held back in the stream (cork), so that patched writers see console output too.
function consoleTarget(fd) {
  const stream = stdio[fd];
  if (stream === undefined) return undefined;
  if (stream.write !== baseWrite || stream.writableLength > 0 || stream.writableCorked > 0) return stream;
  return undefined;
}

// A console write that failed (a reader that went away) becomes the stream's 'error', as in Node.
function consoleWriteFailed(fd, err) {
  const stream = stdioStream(fd);
  stream.destroy(streamError(err, stream._type));
}

internal.consoleTarget = consoleTarget;

module.exports = {
  FdReadable,
  FdWritable,
  initReadStream,
  initWriteStream,
  stdioStream,
  consoleTarget,
  consoleWriteFailed,
};
