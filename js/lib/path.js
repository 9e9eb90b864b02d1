'use strict';
// POSIX path functions: "/" is the only separator and a leading "/" the only root. The win32 and posix
// properties both refer to this object.

const { validateString, validateObject } = internal.errors;

// Drops empty and "." segments and folds "..": the result has no leading or trailing "/".
function normalizeSegments(text, allowAboveRoot) {
  const stack = [];
  for (const seg of text.split('/')) {
    if (seg === '' || seg === '.') continue;
    if (seg === '..') {
      if (stack.length > 0 && stack[stack.length - 1] !== '..') stack.pop();
      else if (allowAboveRoot) stack.push('..');
      continue;
    }
    stack.push(seg);
  }
  return stack.join('/');
}

function resolve(...paths) {
  let resolved = '';
  let absolute = false;
  for (let i = paths.length - 1; i >= -1 && !absolute; i--) {
    let p;
    if (i >= 0) {
      p = paths[i];
      validateString(p, `paths[${i}]`);
    } else {
      p = process.cwd();
      validateString(p, 'paths[-1]');
    }
    if (p === '') continue;
    resolved = resolved === '' ? p : `${p}/${resolved}`;
    absolute = p.charCodeAt(0) === 47;
  }
  const normalized = normalizeSegments(resolved, !absolute);
  if (absolute) return `/${normalized}`;
  return normalized === '' ? '.' : normalized;
}

function normalize(path) {
  validateString(path, 'path');
  if (path === '') return '.';
  const absolute = path.charCodeAt(0) === 47;
  const trailing = path.charCodeAt(path.length - 1) === 47;
  let out = normalizeSegments(path, !absolute);
  if (out === '') {
    if (absolute) return '/';
    return trailing ? './' : '.';
  }
  if (trailing) out += '/';
  return absolute ? `/${out}` : out;
}

function isAbsolute(path) {
  validateString(path, 'path');
  return path.length > 0 && path.charCodeAt(0) === 47;
}

function join(...paths) {
  if (paths.length === 0) return '.';
  let joined;
  for (const p of paths) {
    validateString(p, 'path');
    if (p.length > 0) joined = joined === undefined ? p : `${joined}/${p}`;
  }
  return joined === undefined ? '.' : normalize(joined);
}

function relative(from, to) {
  validateString(from, 'from');
  validateString(to, 'to');
  if (from === to) return '';
  from = resolve(from);
  to = resolve(to);
  if (from === to) return '';
  const fromStart = 1;
  const fromLen = from.length - fromStart;
  const toStart = 1;
  const toLen = to.length - toStart;
  const length = fromLen < toLen ? fromLen : toLen;
  let lastCommonSep = -1;
  let i = 0;
  for (; i < length; i++) {
    const code = from.charCodeAt(fromStart + i);
    if (code !== to.charCodeAt(toStart + i)) break;
    if (code === 47) lastCommonSep = i;
  }
  if (i === length) {
    if (toLen > length) {
      if (to.charCodeAt(toStart + i) === 47) return to.slice(toStart + i + 1);
      if (i === 0) return to.slice(toStart + i);
    } else if (fromLen > length) {
      if (from.charCodeAt(fromStart + i) === 47) lastCommonSep = i;
      else if (i === 0) lastCommonSep = 0;
    }
  }
  let out = '';
  for (i = fromStart + lastCommonSep + 1; i <= from.length; ++i) {
    if (i === from.length || from.charCodeAt(i) === 47) out += out.length === 0 ? '..' : '/..';
  }
  return `${out}${to.slice(toStart + lastCommonSep)}`;
}

function dirname(path) {
  validateString(path, 'path');
  if (path.length === 0) return '.';
  const absolute = path.charCodeAt(0) === 47;
  let end = -1;
  let matchedSlash = true;
  for (let i = path.length - 1; i >= 1; --i) {
    if (path.charCodeAt(i) === 47) {
      if (!matchedSlash) {
        end = i;
        break;
      }
    } else {
      matchedSlash = false;
    }
  }
  if (end === -1) return absolute ? '/' : '.';
  if (absolute && end === 1) return '//';
  return path.slice(0, end);
}

// The last segment, trailing "/" ignored.
function lastSegment(path) {
  let end = path.length;
  while (end > 0 && path.charCodeAt(end - 1) === 47) end--;
  if (end === 0) return '';
  const start = path.lastIndexOf('/', end - 1) + 1;
  return path.slice(start, end);
}

function basename(path, suffix) {
  if (suffix !== undefined) validateString(suffix, 'suffix');
  validateString(path, 'path');
  const segment = lastSegment(path);
  if (typeof suffix === 'string' && suffix.length > 0 && suffix.length <= path.length) {
    if (suffix === path) return '';
    if (segment.length > suffix.length && segment.endsWith(suffix)) {
      return segment.slice(0, segment.length - suffix.length);
    }
  }
  return segment;
}

function extOf(segment) {
  const dot = segment.lastIndexOf('.');
  if (dot <= 0 || segment === '..') return '';
  return segment.slice(dot);
}

function extname(path) {
  validateString(path, 'path');
  return extOf(lastSegment(path));
}

function parse(path) {
  validateString(path, 'path');
  const out = { root: '', dir: '', base: '', ext: '', name: '' };
  if (path.length === 0) return out;
  const absolute = path.charCodeAt(0) === 47;
  if (absolute) out.root = '/';
  let end = path.length;
  while (end > 1 && path.charCodeAt(end - 1) === 47) end--;
  const start = path.lastIndexOf('/', end - 1) + 1;
  const base = absolute && end === 1 ? '' : path.slice(start, end);
  out.base = base;
  out.ext = extOf(base);
  out.name = out.ext ? base.slice(0, base.length - out.ext.length) : base;
  if (start > 1) out.dir = path.slice(0, start - 1);
  else if (absolute) out.dir = '/';
  return out;
}

function format(pathObject) {
  validateObject(pathObject, 'pathObject');
  const dir = pathObject.dir || pathObject.root;
  let base = pathObject.base;
  if (!base) {
    const ext = pathObject.ext ? (pathObject.ext[0] === '.' ? pathObject.ext : `.${pathObject.ext}`) : '';
    base = `${pathObject.name || ''}${ext}`;
  }
  if (!dir) return base;
  return dir === pathObject.root ? `${dir}${base}` : `${dir}/${base}`;
}

function matchesGlob(path, pattern) {
  validateString(path, 'path');
  validateString(pattern, 'pattern');
  const PLACEHOLDER = '\u0000';
  const source = pattern
    .replace(/[.+^${}()|[\]\\]/g, '\\$&')
    .replace(/\*\*\/?/g, PLACEHOLDER)
    .replace(/\*/g, '[^/]*')
    .replace(/\?/g, '[^/]')
    .replace(/\u0000/g, '(?:.*/)?');
  return new RegExp(`^${source}$`).test(path);
}

function toNamespacedPath(path) {
  return path;
}

const path = {
  resolve,
  normalize,
  isAbsolute,
  join,
  relative,
  dirname,
  basename,
  extname,
  format,
  parse,
  matchesGlob,
  toNamespacedPath,
  sep: '/',
  delimiter: ':',
  win32: null,
  posix: null,
};
path.win32 = path;
path.posix = path;

module.exports = path;
