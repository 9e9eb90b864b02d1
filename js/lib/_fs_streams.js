'use strict';
// fs.ReadStream and fs.WriteStream: file streams with Node's options (flags, mode, fd, start, end,
// highWaterMark, autoClose, emitClose, encoding) and events ('open', 'ready', 'close'). Each chunk is one
// read or write of the descriptor; a read is handed over on a later turn of the loop, so a large file
// streams alongside timers and other I/O instead of in one synchronous run.

const { Readable, Writable, finished } = require('stream');
const { Buffer } = require('buffer');

const { invalidArgType, outOfRange } = internal.errors;

let fsModule;
function fs() {
  if (!fsModule) fsModule = require('fs');
  return fsModule;
}

const kIoDone = Symbol('kIoDone');

function copyOptions(options, defaults) {
  if (options === undefined || options === null) return { ...defaults };
  if (typeof options === 'string') return { ...defaults, encoding: options };
  if (typeof options !== 'object') throw invalidArgType('options', 'one of type string or an instance of Object', options);
  return { ...defaults, ...options };
}

function validatePosition(value, name, min = 0) {
  if (value === undefined) return;
  if (typeof value !== 'number') throw invalidArgType(name, 'of type number', value);
  if (!Number.isInteger(value) || value < min || value > Number.MAX_SAFE_INTEGER) {
    throw outOfRange(name, `>= ${min} && <= ${Number.MAX_SAFE_INTEGER}`, value);
  }
}

function fdOf(options) {
  const fd = options.fd;
  if (fd === undefined || fd === null) return null;
  if (typeof fd === 'object' && typeof fd.fd === 'number') return fd.fd;
  if (!Number.isInteger(fd) || fd < 0 || fd > 2147483647) throw invalidArgType('options.fd', 'of type number', fd);
  return fd;
}

function openFor(stream) {
  try {
    stream.fd = fs().openSync(stream.path, stream.flags, stream.mode);
  } catch (err) {
    return err;
  }
  stream.emit('open', stream.fd);
  stream.emit('ready');
  return null;
}

function closeFor(stream, err, cb) {
  if (stream.fd === null || !stream.autoClose) {
    cb(err);
    return;
  }
  const fd = stream.fd;
  stream.fd = null;
  if (stream._fileHandle) {
    stream._fileHandle.close().then(() => cb(err), (e) => cb(err || e));
    return;
  }
  let closeErr = null;
  try {
    fs().closeSync(fd);
  } catch (e) {
    closeErr = e;
  }
  cb(err || closeErr);
}

// ---- ReadStream ----

function ReadStream(path, options) {
  if (!(this instanceof ReadStream)) return new ReadStream(path, options);
  options = copyOptions(options, {});
  if (options.highWaterMark === undefined) options.highWaterMark = 64 * 1024;
  this._fileHandle = options.fd && typeof options.fd === 'object' ? options.fd : null;
  if (options.autoDestroy === undefined) options.autoDestroy = options.autoClose === undefined ? true : options.autoClose;
  this.fd = fdOf(options);
  this.path = this.fd === null ? toPathString(path) : undefined;
  this.flags = options.flags === undefined ? 'r' : options.flags;
  this.mode = options.mode === undefined ? 0o666 : options.mode;
  validatePosition(options.start, 'start');
  validatePosition(options.end, 'end');
  this.start = options.start;
  this.end = options.end === undefined ? Infinity : options.end;
  if (this.start !== undefined && this.start > this.end) {
    throw outOfRange('start', `<= "end" (here: ${this.end})`, this.start);
  }
  this.pos = this.start;
  this.bytesRead = 0;
  this.autoClose = options.autoClose === undefined ? true : options.autoClose;
  this[kIoDone] = false;
  Readable.call(this, options);
}
Object.setPrototypeOf(ReadStream.prototype, Readable.prototype);
Object.setPrototypeOf(ReadStream, Readable);

function toPathString(path) {
  if (path instanceof URL) return require('url').fileURLToPath(path);
  if (Buffer.isBuffer(path)) return path.toString();
  if (typeof path !== 'string') throw invalidArgType('path', 'of type string or an instance of Buffer or URL', path);
  return path;
}

Object.defineProperty(ReadStream.prototype, 'pending', {
  get() {
    return this.fd === null;
  },
  configurable: true,
});

ReadStream.prototype._construct = function _construct(callback) {
  if (this.fd !== null) {
    callback();
    return;
  }
  callback(openFor(this));
};

ReadStream.prototype._read = function _read(n) {
  n = this.pos !== undefined ? Math.min(this.end - this.pos + 1, n) : Math.min(this.end - this.bytesRead + 1, n);
  if (n <= 0) {
    this.push(null);
    return;
  }
  const buf = Buffer.allocUnsafeSlow(n);
  setImmediate(() => {
    if (this.destroyed) return;
    let bytesRead;
    try {
      bytesRead = fs().readSync(this.fd, buf, 0, n, this.pos === undefined ? null : this.pos);
    } catch (err) {
      this.destroy(err);
      return;
    }
    if (bytesRead > 0) {
      if (this.pos !== undefined) this.pos += bytesRead;
      this.bytesRead += bytesRead;
      this.push(bytesRead === buf.length ? buf : buf.subarray(0, bytesRead));
    } else {
      this.push(null);
    }
  });
};

ReadStream.prototype._destroy = function _destroy(err, cb) {
  closeFor(this, err, cb);
};

ReadStream.prototype.close = function close(cb) {
  if (typeof cb === 'function') finished(this, cb);
  this.destroy();
};

// ---- WriteStream ----

function WriteStream(path, options) {
  if (!(this instanceof WriteStream)) return new WriteStream(path, options);
  options = copyOptions(options, {});
  options.decodeStrings = true;
  this._fileHandle = options.fd && typeof options.fd === 'object' ? options.fd : null;
  if (options.autoDestroy === undefined) options.autoDestroy = options.autoClose === undefined ? true : options.autoClose;
  this.fd = fdOf(options);
  this.path = this.fd === null ? toPathString(path) : undefined;
  this.flags = options.flags === undefined ? 'w' : options.flags;
  this.mode = options.mode === undefined ? 0o666 : options.mode;
  validatePosition(options.start, 'start');
  this.start = options.start;
  this.pos = this.start;
  this.bytesWritten = 0;
  this.autoClose = options.autoClose === undefined ? true : options.autoClose;
  this.flush = !!options.flush;
  Writable.call(this, options);
  if (options.encoding) this.setDefaultEncoding(options.encoding);
}
Object.setPrototypeOf(WriteStream.prototype, Writable.prototype);
Object.setPrototypeOf(WriteStream, Writable);

Object.defineProperty(WriteStream.prototype, 'pending', {
  get() {
    return this.fd === null;
  },
  configurable: true,
});

WriteStream.prototype._construct = function _construct(callback) {
  if (this.fd !== null) {
    callback();
    return;
  }
  callback(openFor(this));
};

function writeAll(stream, buf) {
  let off = 0;
  while (off < buf.length) {
    const n = fs().writeSync(stream.fd, buf, off, buf.length - off, stream.pos === undefined ? null : stream.pos);
    off += n;
    if (stream.pos !== undefined) stream.pos += n;
  }
  stream.bytesWritten += buf.length;
}

WriteStream.prototype._write = function _write(data, encoding, cb) {
  try {
    writeAll(this, data);
  } catch (err) {
    cb(err);
    return;
  }
  cb();
};

WriteStream.prototype._writev = function _writev(chunks, cb) {
  try {
    writeAll(this, Buffer.concat(chunks.map((c) => c.chunk)));
  } catch (err) {
    cb(err);
    return;
  }
  cb();
};

WriteStream.prototype._final = function _final(cb) {
  if (this.flush && this.fd !== null) {
    try {
      fs().fsyncSync(this.fd);
    } catch (err) {
      cb(err);
      return;
    }
  }
  cb();
};

WriteStream.prototype._destroy = function _destroy(err, cb) {
  closeFor(this, err, cb);
};

WriteStream.prototype.close = function close(cb) {
  if (cb) {
    if (this.closed) {
      process.nextTick(cb);
      return;
    }
    this.on('close', cb);
  }
  if (!this.autoClose) this.on('finish', this.destroy);
  this.end();
};

WriteStream.prototype.destroySoon = WriteStream.prototype.end;

function createReadStream(path, options) {
  return new ReadStream(path, options);
}

function createWriteStream(path, options) {
  return new WriteStream(path, options);
}

module.exports = { ReadStream, WriteStream, createReadStream, createWriteStream };
