'use strict';
// The "fs" module: Node's file-system interface in three forms over the fs ops. The synchronous form calls
// the synchronous op, the promise form (fs.promises) awaits the op's "_async" twin, which runs on the
// worker pool, and the callback form is built on the promise form.

const {
  op_fs_read_file,
  op_fs_read_file_async,
  op_fs_write_file,
  op_fs_write_file_async,
  op_fs_stat,
  op_fs_stat_async,
  op_fs_exists,
  op_fs_access,
  op_fs_access_async,
  op_fs_mkdir,
  op_fs_mkdir_async,
  op_fs_readdir,
  op_fs_readdir_async,
  op_fs_rm,
  op_fs_rm_async,
  op_fs_rmdir,
  op_fs_rmdir_async,
  op_fs_unlink,
  op_fs_unlink_async,
  op_fs_rename,
  op_fs_rename_async,
  op_fs_copy_file,
  op_fs_copy_file_async,
  op_fs_realpath,
  op_fs_realpath_async,
  op_fs_readlink,
  op_fs_readlink_async,
  op_fs_symlink,
  op_fs_symlink_async,
  op_fs_chmod,
  op_fs_chmod_async,
  op_fs_truncate,
  op_fs_truncate_async,
  op_fs_mkdtemp,
  op_fs_mkdtemp_async,
  op_fs_utimes,
  op_fs_utimes_async,
  op_fs_open,
  op_fs_close,
  op_fs_read_fd,
  op_fs_write_fd,
  op_fs_fstat,
  op_file_url_to_path,
} = internal.ops;

const { Buffer } = require('buffer');

// Linux values.
const constants = {
  F_OK: 0,
  R_OK: 4,
  W_OK: 2,
  X_OK: 1,
  COPYFILE_EXCL: 1,
  COPYFILE_FICLONE: 2,
  COPYFILE_FICLONE_FORCE: 4,
  O_RDONLY: 0,
  O_WRONLY: 1,
  O_RDWR: 2,
  O_CREAT: 0o100,
  O_EXCL: 0o200,
  O_TRUNC: 0o1000,
  O_APPEND: 0o2000,
  S_IFMT: 0o170000,
  S_IFREG: 0o100000,
  S_IFDIR: 0o040000,
  S_IFLNK: 0o120000,
};

const kReadChunk = 65536;

// Numeric open flags that have a flags string of their own; synchronous-I/O bits do not change the match.
const kSyncBits = 0o4010000 | 0o10000;
const kNumericFlags = new Map([
  [0, 'r'],
  [2, 'r+'],
  [0o1101, 'w'],
  [0o1301, 'wx'],
  [0o301, 'wx'],
  [0o1102, 'w+'],
  [0o1302, 'wx+'],
  [0o302, 'wx+'],
  [0o2101, 'a'],
  [0o2301, 'ax'],
  [0o2102, 'a+'],
  [0o2302, 'ax+'],
]);

// ---- Classes ----

const kStatFields = ['dev', 'mode', 'nlink', 'uid', 'gid', 'rdev', 'blksize', 'ino', 'size', 'blocks',
  'atimeMs', 'mtimeMs', 'ctimeMs', 'birthtimeMs'];

class Stats {
  constructor(record) {
    for (const key of kStatFields) this[key] = record[key];
    this.atime = new Date(Math.round(this.atimeMs));
    this.mtime = new Date(Math.round(this.mtimeMs));
    this.ctime = new Date(Math.round(this.ctimeMs));
    this.birthtime = new Date(Math.round(this.birthtimeMs));
  }

  isFile() { return (this.mode & constants.S_IFMT) === 0o100000; }
  isDirectory() { return (this.mode & constants.S_IFMT) === 0o040000; }
  isSymbolicLink() { return (this.mode & constants.S_IFMT) === 0o120000; }
  isFIFO() { return (this.mode & constants.S_IFMT) === 0o010000; }
  isSocket() { return (this.mode & constants.S_IFMT) === 0o140000; }
  isCharacterDevice() { return (this.mode & constants.S_IFMT) === 0o020000; }
  isBlockDevice() { return (this.mode & constants.S_IFMT) === 0o060000; }
}

class Dirent {
  constructor(name, parentPath, type) {
    this.name = name;
    this.parentPath = parentPath;
    this.path = parentPath;
    Object.defineProperty(this, '_type', { value: type, enumerable: false, writable: false, configurable: true });
  }

  isFile() { return this._type === 1; }
  isDirectory() { return this._type === 2; }
  isSymbolicLink() { return this._type === 3; }
  isFIFO() { return this._type === 4; }
  isSocket() { return this._type === 5; }
  isCharacterDevice() { return this._type === 6; }
  isBlockDevice() { return this._type === 7; }
}

// ---- Argument conversion ----

// A NUL would end the path early in the system call: such paths are refused, as in Node.
function withoutNul(path, original, name) {
  if (path.includes('\u0000')) {
    throw internal.errors.invalidArgValue(name, original, 'must be a string, Uint8Array, or URL without null bytes');
  }
  return path;
}

function toPath(value, name = 'path') {
  if (typeof value === 'string') return withoutNul(value, value, name);
  if (value instanceof Uint8Array) return withoutNul(internal.decodeBytes(value, 'utf8'), value, name);
  if (value !== null && typeof value === 'object' && 'href' in value && 'protocol' in value) {
    if (value.protocol !== 'file:') {
      throw internal.errors.codeError(TypeError, 'ERR_INVALID_URL_SCHEME', 'The URL must be of scheme file');
    }
    return op_file_url_to_path(value.href);
  }
  throw internal.errors.invalidArgType(name, 'of type string or an instance of Buffer or URL', value);
}

function encodingOf(options) {
  if (typeof options === 'string') return options;
  if (options !== null && typeof options === 'object' && options.encoding) return options.encoding;
  return undefined;
}

function flagOf(options, fallback) {
  if (options !== null && typeof options === 'object' && options.flag) return options.flag;
  return fallback;
}

function modeOf(options) {
  if (options === null || typeof options !== 'object') return undefined;
  return parseMode(options.mode);
}

// A mode given as an octal string ("755") or a number; anything else is left for the op's default.
function parseMode(mode) {
  if (typeof mode === 'string') return parseInt(mode, 8);
  return mode;
}

function toData(data, encoding) {
  if (typeof data === 'string') {
    if (encoding && encoding !== 'utf8' && encoding !== 'utf-8') return internal.encodeString(data, encoding);
    return data;
  }
  if (ArrayBuffer.isView(data)) return new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
  throw internal.errors.invalidArgType('data', 'of type string or an instance of Buffer, TypedArray, or DataView',
    data);
}

function decodeResult(bytes, encoding) {
  const buffer = internal.asBuffer(bytes);
  return encoding ? buffer.toString(encoding) : buffer;
}

// Node reads and writes at the current position for a null, negative or missing position.
function positionOf(position) {
  if (typeof position === 'bigint') position = Number(position);
  return typeof position === 'number' && position >= 0 ? position : null;
}

// A number is a descriptor only when it is a 32-bit integer; any other number is a wrong path argument
// (ERR_INVALID_ARG_TYPE from toPath), as in Node. A negative one is out of range when `checkSign` is set;
// otherwise the operation reports EBADF for it.
function isFdNumber(value, checkSign) {
  if (typeof value !== 'number' || (value | 0) !== value) return false;
  if (checkSign && value < 0) throw internal.errors.outOfRange('fd', '>= 0 && <= 2147483647', value);
  return true;
}

// A descriptor is a 32-bit integer from 0 up, as Node checks it.
function validateFd(fd) {
  internal.errors.validateNumber(fd, 'fd');
  if (!Number.isInteger(fd)) throw internal.errors.outOfRange('fd', 'an integer', fd);
  if (fd < 0 || fd > 2147483647) throw internal.errors.outOfRange('fd', '>= 0 && <= 2147483647', fd);
}

function validateView(buffer) {
  if (!ArrayBuffer.isView(buffer)) {
    throw internal.errors.invalidArgType('buffer', 'an instance of Buffer, TypedArray, or DataView', buffer);
  }
}

function validateRange(offset, length, size) {
  const errors = internal.errors;
  if (!(offset >= 0)) throw errors.outOfRange('offset', '>= 0', offset);
  if (!(length >= 0)) throw errors.outOfRange('length', '>= 0', length);
  if (offset + length > size) throw errors.outOfRange('length', `<= ${size - offset}`, length);
}

const kStringFlags = new Set(['r', 'r+', 'rs', 'sr', 'rs+', 'sr+', 'w', 'wx', 'xw', 'w+', 'wx+', 'xw+', 'a', 'ax',
  'xa', 'as', 'sa', 'a+', 'ax+', 'xa+', 'as+', 'sa+']);

function openFlags(flags) {
  if (typeof flags === 'string') {
    if (!kStringFlags.has(flags)) throw internal.errors.invalidArgValue('flags', flags);
    return flags;
  }
  if (typeof flags === 'number') {
    const name = kNumericFlags.get(flags & ~kSyncBits);
    if (name === undefined) throw internal.errors.invalidArgValue('flags', flags);
    return name;
  }
  return 'r';
}

function toSeconds(time) {
  if (time instanceof Date) return time.getTime() / 1000;
  return +time;
}

// ---- Descriptor helpers ----

function readFdToEnd(fd) {
  const pieces = [];
  for (;;) {
    const bytes = op_fs_read_fd(fd, kReadChunk, null);
    if (bytes.length === 0) break;
    pieces.push(bytes);
  }
  return Buffer.concat(pieces);
}

// A whole-file read of a descriptor: 0 is standard input, read to its end by the op (on the worker pool in
// the promise form); any other descriptor is read from its current position in steps.
function readFileFd(fd, encoding) {
  if (fd === 0) return decodeResult(op_fs_read_file(0), encoding);
  const buffer = readFdToEnd(fd);
  return encoding ? buffer.toString(encoding) : buffer;
}

// ---- The twenty operations: synchronous forms ----

function readFileSync(path, options) {
  if (isFdNumber(path, true)) return readFileFd(path, encodingOf(options));
  return decodeResult(op_fs_read_file(toPath(path)), encodingOf(options));
}

function writeFileSync(path, data, options) {
  if (isFdNumber(path, false)) {
    op_fs_write_fd(path, toData(data, encodingOf(options)), null);
    return undefined;
  }
  const p = toPath(path);
  op_fs_write_file(p, toData(data, encodingOf(options)), flagOf(options, 'w'), modeOf(options));
  return undefined;
}

function appendFileSync(path, data, options) {
  if (isFdNumber(path, false)) {
    op_fs_write_fd(path, toData(data, encodingOf(options)), null);
    return undefined;
  }
  const p = toPath(path);
  op_fs_write_file(p, toData(data, encodingOf(options)), flagOf(options, 'a'), modeOf(options));
  return undefined;
}

function throwIfNoEntryOf(options) {
  return options !== null && typeof options === 'object' ? options.throwIfNoEntry : undefined;
}

function statSync(path, options) {
  const record = op_fs_stat(toPath(path), false, throwIfNoEntryOf(options));
  return record === undefined ? undefined : new Stats(record);
}

function lstatSync(path, options) {
  const record = op_fs_stat(toPath(path), true, throwIfNoEntryOf(options));
  return record === undefined ? undefined : new Stats(record);
}

function accessSync(path, mode) {
  op_fs_access(toPath(path), mode || 0);
}

function mkdirArgs(path, options) {
  const p = toPath(path);
  const isObject = options !== null && typeof options === 'object';
  const recursive = isObject && !!options.recursive;
  const mode = isObject ? parseMode(options.mode) : parseMode(options);
  return [p, recursive, mode];
}

function mkdirSync(path, options) {
  return op_fs_mkdir(...mkdirArgs(path, options));
}

function readdirArgs(path, options) {
  const p = toPath(path);
  const isObject = options !== null && typeof options === 'object';
  return [p, isObject && !!options.withFileTypes, isObject && !!options.recursive];
}

function readdirResult(list, options) {
  if (options !== null && typeof options === 'object' && options.withFileTypes) {
    return list.map((r) => new Dirent(r.name, r.parentPath, r.type));
  }
  if (encodingOf(options) === 'buffer') return list.map((name) => Buffer.from(name, 'utf8'));
  return list;
}

function readdirSync(path, options) {
  return readdirResult(op_fs_readdir(...readdirArgs(path, options)), options);
}

function rmArgs(path, options) {
  const p = toPath(path);
  const o = options === null || options === undefined ? {} : options;
  return [p, !!o.recursive, !!o.force];
}

// Node reports a folder given to rm without recursive as a SystemError whose details sit in `info`.
function rmSystemError(err) {
  if (err === null || typeof err !== 'object' || err.code !== 'ERR_FS_EISDIR' || err.syscall !== 'rm') return err;
  const info = { code: 'EISDIR', message: 'is a directory', path: err.path, syscall: 'rm', errno: err.errno };
  const out = new Error(err.message);
  Object.defineProperty(out, 'name', { value: 'SystemError', writable: true, configurable: true });
  out.code = 'ERR_FS_EISDIR';
  out.info = info;
  for (const key of ['errno', 'syscall', 'path']) {
    Object.defineProperty(out, key, {
      enumerable: true,
      configurable: true,
      get: () => info[key],
      set: (value) => {
        info[key] = value;
      },
    });
  }
  out.toString = function toString() {
    return `${this.name} [${this.code}]: ${this.message}`;
  };
  Object.defineProperty(out, 'toString', { enumerable: false });
  out.stack = `SystemError [ERR_FS_EISDIR]: ${err.message}${String(err.stack).slice(String(err.stack).indexOf('\n'))}`;
  Object.defineProperty(out, 'stack', { enumerable: false });
  return out;
}

function rmSync(path, options) {
  try {
    op_fs_rm(...rmArgs(path, options));
  } catch (err) {
    throw rmSystemError(err);
  }
}

function rmdirSync(path, options) {
  op_fs_rmdir(toPath(path), !!(options && options.recursive));
}

function unlinkSync(path) {
  op_fs_unlink(toPath(path));
}

function renameSync(oldPath, newPath) {
  op_fs_rename(toPath(oldPath, 'oldPath'), toPath(newPath, 'newPath'));
}

function copyFileSync(src, dest, mode) {
  op_fs_copy_file(toPath(src, 'src'), toPath(dest, 'dest'), mode || 0);
}

function realpathSync(path) {
  return op_fs_realpath(toPath(path));
}

function readlinkSync(path) {
  return op_fs_readlink(toPath(path));
}

function symlinkSync(target, path) {
  op_fs_symlink(toPath(target, 'target'), toPath(path));
}

function chmodSync(path, mode) {
  op_fs_chmod(toPath(path), parseMode(mode));
}

function truncateSync(path, len) {
  op_fs_truncate(toPath(path), len || 0);
}

function mkdtempSync(prefix) {
  return op_fs_mkdtemp(String(prefix));
}

function utimesSync(path, atime, mtime) {
  op_fs_utimes(toPath(path), toSeconds(atime), toSeconds(mtime));
}

// ---- Promise forms ----

// The promise forms take paths only (a number is ERR_INVALID_ARG_TYPE); the callback forms also take
// descriptors.
async function readFile(path, options) {
  const p = toPath(path);
  return decodeResult(await op_fs_read_file_async(p), encodingOf(options));
}

async function writeFile(path, data, options) {
  const p = toPath(path);
  await op_fs_write_file_async(p, toData(data, encodingOf(options)), flagOf(options, 'w'), modeOf(options));
  return undefined;
}

async function readFileOrFd(path, options) {
  if (isFdNumber(path, false)) {
    const encoding = encodingOf(options);
    if (path === 0) return decodeResult(await op_fs_read_file_async(0), encoding);
    return readFileFd(path, encoding);
  }
  return readFile(path, options);
}

async function writeFileOrFd(path, data, options) {
  if (isFdNumber(path, false)) return writeFileSync(path, data, options);
  return writeFile(path, data, options);
}

async function appendFileOrFd(path, data, options) {
  if (isFdNumber(path, false)) return appendFileSync(path, data, options);
  return appendFile(path, data, options);
}

async function appendFile(path, data, options) {
  const p = toPath(path);
  await op_fs_write_file_async(p, toData(data, encodingOf(options)), flagOf(options, 'a'), modeOf(options));
  return undefined;
}

async function stat(path, options) {
  // Only the synchronous forms take throwIfNoEntry, as in Node.
  const record = await op_fs_stat_async(toPath(path), false, undefined);
  return record === undefined ? undefined : new Stats(record);
}

async function lstat(path, options) {
  const record = await op_fs_stat_async(toPath(path), true, undefined);
  return record === undefined ? undefined : new Stats(record);
}

async function access(path, mode) {
  await op_fs_access_async(toPath(path), mode || 0);
}

async function mkdir(path, options) {
  return op_fs_mkdir_async(...mkdirArgs(path, options));
}

async function readdir(path, options) {
  return readdirResult(await op_fs_readdir_async(...readdirArgs(path, options)), options);
}

async function rm(path, options) {
  try {
    await op_fs_rm_async(...rmArgs(path, options));
  } catch (err) {
    throw rmSystemError(err);
  }
}

async function rmdir(path, options) {
  await op_fs_rmdir_async(toPath(path), !!(options && options.recursive));
}

async function unlink(path) {
  await op_fs_unlink_async(toPath(path));
}

async function rename(oldPath, newPath) {
  await op_fs_rename_async(toPath(oldPath, 'oldPath'), toPath(newPath, 'newPath'));
}

async function copyFile(src, dest, mode) {
  await op_fs_copy_file_async(toPath(src, 'src'), toPath(dest, 'dest'), mode || 0);
}

async function realpath(path) {
  return op_fs_realpath_async(toPath(path));
}

async function readlink(path) {
  return op_fs_readlink_async(toPath(path));
}

async function symlink(target, path) {
  await op_fs_symlink_async(toPath(target, 'target'), toPath(path));
}

async function chmod(path, mode) {
  await op_fs_chmod_async(toPath(path), parseMode(mode));
}

async function truncate(path, len) {
  await op_fs_truncate_async(toPath(path), len || 0);
}

async function mkdtemp(prefix) {
  return op_fs_mkdtemp_async(String(prefix));
}

async function utimes(path, atime, mtime) {
  await op_fs_utimes_async(toPath(path), toSeconds(atime), toSeconds(mtime));
}

// ---- Callback forms ----

// Runs a callback from a promise reaction. An exception it throws is an uncaught exception, as in Node,
// not a rejection of some promise nobody holds.
function callOut(cb, args) {
  try {
    cb(...args);
  } catch (err) {
    process.nextTick(() => {
      throw err;
    });
  }
}

function withCallback(promiseFn, name = promiseFn.name) {
  const fn = function (...args) {
    // Without a function last, the callback is missing: reported as undefined, as Node does.
    const cb = typeof args[args.length - 1] === 'function' ? args.pop() : undefined;
    internal.errors.validateFunction(cb, 'cb');
    promiseFn(...args).then((value) => callOut(cb, [null, value]), (err) => callOut(cb, [err]));
  };
  Object.defineProperty(fn, 'name', { value: name });
  return fn;
}

// ---- cp ----

let pathModule;
function lazyPath() {
  if (pathModule === undefined) pathModule = require('path');
  return pathModule;
}

function cpError(code, message, extra) {
  return Object.assign(internal.errors.codeError(Error, code, message), extra);
}

function isSubdirectory(src, dest) {
  const { resolve, sep } = lazyPath();
  const s = resolve(src).split(sep).filter(Boolean);
  const d = resolve(dest).split(sep).filter(Boolean);
  return s.length < d.length && s.every((part, i) => d[i] === part);
}

function copyLink(src, dest, options) {
  const { isAbsolute, resolve, dirname } = lazyPath();
  let target = op_fs_readlink(src);
  if (!options.verbatimSymlinks && !isAbsolute(target)) target = resolve(dirname(src), target);
  const existing = op_fs_stat(dest, true, false);
  if (existing !== undefined) {
    if (options.force === false) {
      if (options.errorOnExist) throw existsError(dest);
      return;
    }
    if ((existing.mode & constants.S_IFMT) === constants.S_IFDIR) {
      throw cpError('ERR_FS_CP_SYMLINK_TO_SUBDIRECTORY',
        `Cannot overwrite directory ${dest} with symlink ${src}`, { syscall: 'cp', path: dest });
    }
    op_fs_unlink(dest);
  }
  op_fs_symlink(target, dest);
}

function existsError(dest) {
  return cpError('ERR_FS_CP_EEXIST', `Target already exists: cp returned EEXIST (${dest} already exists) ${dest}`,
    { errno: 17, syscall: 'cp', path: dest });
}

// `ancestors` holds "dev:ino" of every directory being copied above this one: with dereference on, a
// link back to one of them would otherwise recurse without end.
function cpInner(src, dest, options, ancestors) {
  if (typeof options.filter === 'function' && !options.filter(src, dest)) return;
  const follow = !!options.dereference;
  const srcStat = op_fs_stat(src, !follow);
  const kind = srcStat.mode & constants.S_IFMT;
  if (kind === constants.S_IFDIR) {
    if (!options.recursive) {
      throw cpError('ERR_FS_EISDIR', `Path is a directory: cp returned EISDIR (${src} is a directory (not copied)) ${src}`,
        { errno: 21, syscall: 'cp', path: src });
    }
    const id = `${srcStat.dev}:${srcStat.ino}`;
    if (ancestors.includes(id)) {
      throw cpError('ELOOP', `ELOOP: too many symbolic links encountered, cp '${src}'`,
        { errno: -40, syscall: 'cp', path: src });
    }
    mkdirSync(dest, { recursive: true });
    const inner = ancestors.concat(id);
    for (const name of op_fs_readdir(src, false, false)) {
      cpInner(src + '/' + name, dest + '/' + name, options, inner);
    }
    return;
  }
  if (kind === constants.S_IFLNK) {
    copyLink(src, dest, options);
    return;
  }
  if (options.force === false && op_fs_exists(dest)) {
    if (options.errorOnExist) throw existsError(dest);
    return;
  }
  copyFileSync(src, dest, 0);
  if (options.preserveTimestamps) op_fs_utimes(dest, srcStat.atimeMs / 1000, srcStat.mtimeMs / 1000);
}

function cpSync(src, dest, options) {
  if (options === undefined || options === null) options = {};
  const s = toPath(src, 'src');
  const d = toPath(dest, 'dest');
  const srcStat = op_fs_stat(s, !options.dereference);
  const destStat = op_fs_stat(d, !options.dereference, false);
  if (destStat !== undefined && destStat.dev === srcStat.dev && destStat.ino === srcStat.ino) {
    throw cpError('ERR_FS_CP_EINVAL', `Invalid src or dest: cp returned EINVAL (src and dest cannot be the same) ${d}`,
      { errno: 22, syscall: 'cp', path: d });
  }
  if ((srcStat.mode & constants.S_IFMT) === constants.S_IFDIR && isSubdirectory(s, d)) {
    throw cpError('ERR_FS_CP_EINVAL',
      `Invalid src or dest: cp returned EINVAL (cannot copy ${s} to a subdirectory of self ${d}) ${d}`,
      { errno: 22, syscall: 'cp', path: d });
  }
  cpInner(s, d, options, []);
}

async function cpPromise(src, dest, options) {
  cpSync(src, dest, options);
}

function cp(src, dest, options, cb) {
  if (typeof options === 'function') {
    cb = options;
    options = {};
  }
  internal.errors.validateFunction(cb, 'cb');
  cpPromise(src, dest, options).then(() => callOut(cb, [null]), (err) => callOut(cb, [err]));
}

// ---- Other functions ----

function existsSync(path) {
  try {
    return op_fs_exists(toPath(path));
  } catch {
    return false;
  }
}

function exists(path, cb) {
  access(path).then(() => cb(true), () => cb(false));
}

function openSync(path, flags, mode) {
  const p = toPath(path);
  return op_fs_open(p, flags === undefined ? 'r' : openFlags(flags), parseMode(mode));
}

function closeSync(fd) {
  validateFd(fd);
  op_fs_close(fd);
}

function readSync(fd, buffer, offsetOrOptions, length, position) {
  validateFd(fd);
  validateView(buffer);
  let offset = offsetOrOptions;
  if (offsetOrOptions !== null && typeof offsetOrOptions === 'object') {
    offset = offsetOrOptions.offset === undefined ? 0 : offsetOrOptions.offset;
    length = offsetOrOptions.length === undefined ? buffer.byteLength - offset : offsetOrOptions.length;
    position = offsetOrOptions.position === undefined ? null : offsetOrOptions.position;
  }
  if (!offset) offset = 0;
  if (length === undefined) length = buffer.byteLength - offset;
  validateRange(offset, length, buffer.byteLength);
  const bytes = op_fs_read_fd(fd, length, positionOf(position));
  new Uint8Array(buffer.buffer, buffer.byteOffset, buffer.byteLength).set(bytes, offset);
  return bytes.length;
}

function writeSync(fd, data, offsetOrPosition, lengthOrEncoding, position) {
  validateFd(fd);
  let bytes;
  if (typeof data === 'string') {
    bytes = typeof lengthOrEncoding === 'string' ? internal.encodeString(data, lengthOrEncoding) : data;
    position = offsetOrPosition;
  } else {
    if (!ArrayBuffer.isView(data)) {
      throw internal.errors.invalidArgType('buffer',
        'of type string or an instance of Buffer, TypedArray, or DataView', data);
    }
    const offset = offsetOrPosition || 0;
    const length = typeof lengthOrEncoding === 'number' ? lengthOrEncoding : data.byteLength - offset;
    validateRange(offset, length, data.byteLength);
    bytes = new Uint8Array(data.buffer, data.byteOffset + offset, length);
  }
  return op_fs_write_fd(fd, bytes, positionOf(position));
}

function fstatSync(fd) {
  validateFd(fd);
  return new Stats(op_fs_fstat(fd));
}

function fsyncSync() {}

function open(path, flags, mode, cb) {
  const callback = [flags, mode, cb].find((v) => typeof v === 'function');
  internal.errors.validateFunction(callback, 'cb');
  let fd;
  let error = null;
  try {
    fd = openSync(path, typeof flags === 'function' ? undefined : flags, typeof mode === 'function' ? undefined : mode);
  } catch (err) {
    error = err;
  }
  if (error) process.nextTick(callback, error);
  else process.nextTick(callback, null, fd);
}

function close(fd, cb) {
  const callback = typeof cb === 'function' ? cb : () => {};
  let error = null;
  try {
    closeSync(fd);
  } catch (err) {
    error = err;
  }
  process.nextTick(callback, error);
}

// The file streams live in their own module, loaded with the stream classes on first use.
function createReadStream(path, options) {
  return require('_fs_streams').createReadStream(path, options);
}

function createWriteStream(path, options) {
  return require('_fs_streams').createWriteStream(path, options);
}

// ---- FileHandle (fs.promises.open) ----

class FileHandle {
  constructor(fd) {
    this.fd = fd;
  }

  async readFile(options) {
    const buffer = readFdToEnd(this.fd);
    const encoding = encodingOf(options);
    return encoding ? buffer.toString(encoding) : buffer;
  }

  async writeFile(data, options) {
    op_fs_write_fd(this.fd, toData(data, encodingOf(options)), null);
  }

  async write(data, ...rest) {
    const bytesWritten = writeSync(this.fd, data, ...rest);
    return { __proto__: null, bytesWritten, buffer: data };
  }

  async read(buffer, offset, length, position) {
    const bytesRead = readSync(this.fd, buffer, offset, length, position);
    return { bytesRead, buffer };
  }

  async stat() {
    return fstatSync(this.fd);
  }

  async close() {
    // A second close (the handle's stream may have closed it) does nothing, as in Node.
    if (this.fd === -1) return;
    const fd = this.fd;
    this.fd = -1;
    closeSync(fd);
  }

  createReadStream(options) {
    return createReadStream(null, { ...options, fd: this });
  }

  createWriteStream(options) {
    return createWriteStream(null, { ...options, fd: this });
  }
}

if (typeof Symbol.asyncDispose === 'symbol') {
  Object.defineProperty(FileHandle.prototype, Symbol.asyncDispose, {
    value: async function asyncDispose() {
      await this.close();
    },
    writable: true,
    configurable: true,
  });
}

async function openPromise(path, flags, mode) {
  return new FileHandle(openSync(path, flags === undefined ? 'r' : flags, mode));
}

// ---- Exports ----

const promises = {
  constants,
  readFile,
  writeFile,
  appendFile,
  stat,
  lstat,
  access,
  mkdir,
  readdir,
  rm,
  rmdir,
  unlink,
  rename,
  copyFile,
  realpath,
  readlink,
  symlink,
  chmod,
  truncate,
  mkdtemp,
  utimes,
  cp: cpPromise,
  open: openPromise,
};

// opendir/Dir and watchFile/unwatchFile live in their own module.
const dirModule = require('_fs_dir');

realpathSync.native = realpathSync;
const realpathCallback = withCallback(realpath);
realpathCallback.native = realpathCallback;

module.exports = {
  constants,
  Stats,
  Dirent,
  ...constants,
  readFileSync,
  readFile: withCallback(readFileOrFd, 'readFile'),
  writeFileSync,
  writeFile: withCallback(writeFileOrFd, 'writeFile'),
  appendFileSync,
  appendFile: withCallback(appendFileOrFd, 'appendFile'),
  statSync,
  stat: withCallback(stat),
  lstatSync,
  lstat: withCallback(lstat),
  accessSync,
  access: withCallback(access),
  mkdirSync,
  mkdir: withCallback(mkdir),
  readdirSync,
  readdir: withCallback(readdir),
  rmSync,
  rm: withCallback(rm),
  rmdirSync,
  rmdir: withCallback(rmdir),
  unlinkSync,
  unlink: withCallback(unlink),
  renameSync,
  rename: withCallback(rename),
  copyFileSync,
  copyFile: withCallback(copyFile),
  realpathSync,
  realpath: realpathCallback,
  readlinkSync,
  readlink: withCallback(readlink),
  symlinkSync,
  symlink: withCallback(symlink),
  chmodSync,
  chmod: withCallback(chmod),
  truncateSync,
  truncate: withCallback(truncate),
  mkdtempSync,
  mkdtemp: withCallback(mkdtemp),
  utimesSync,
  utimes: withCallback(utimes),
  existsSync,
  exists,
  cpSync,
  cp,
  openSync,
  closeSync,
  readSync,
  writeSync,
  fstatSync,
  fsyncSync,
  open,
  close,
  promises,
  createReadStream,
  createWriteStream,
  Dir: dirModule.Dir,
  opendir: dirModule.opendir,
  opendirSync: dirModule.opendirSync,
  watchFile: dirModule.watchFile,
  unwatchFile: dirModule.unwatchFile,
  watch(filename, options, listener) {
    return require('_fs_watch').watch(filename, options, listener);
  },
  StatWatcher: dirModule.StatWatcher,
};
promises.opendir = dirModule.opendirPromise;
promises.watch = function watch(filename, options) {
  return require('_fs_watch').watchPromise(filename, options);
};

for (const name of ['ReadStream', 'WriteStream']) {
  Object.defineProperty(module.exports, name, {
    configurable: true,
    enumerable: true,
    get() {
      return require('_fs_streams')[name];
    },
    set(value) {
      Object.defineProperty(module.exports, name, { value, writable: true, configurable: true, enumerable: true });
    },
  });
}
