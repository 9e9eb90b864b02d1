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

// ---- matchesGlob ----
// Glob patterns as Node matches them: "/"-separated segments; "**" as a whole segment matches any number of
// segments; "*", "?" and "[...]" match within one segment; {a,b} and {1..3} expand first; a backslash is a
// separator, not an escape; a segment that starts with "." is matched only by a pattern segment that
// starts with "." ("*" and "**" skip hidden names). Matching is linear in the segment (a "*" resumes from
// the last one only) and memoised across "**", so no pattern takes exponential time.

const kGlobMaxExpansions = 10000;

// {a,b,c} and {1..3} alternatives, outermost first; text without a complete brace group is kept as is.
function expandBraces(pattern, out) {
  if (out.length > kGlobMaxExpansions) return;
  let depth = 0;
  let open = -1;
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if (c === '{') {
      if (depth++ === 0) open = i;
    } else if (c === '}' && depth > 0 && --depth === 0) {
      const body = pattern.slice(open + 1, i);
      const head = pattern.slice(0, open);
      const tail = pattern.slice(i + 1);
      const range = /^(-?\d+)\.\.(-?\d+)$/.exec(body) || /^([a-zA-Z])\.\.([a-zA-Z])$/.exec(body);
      let options = null;
      if (range) {
        const numeric = /\d/.test(range[1]);
        const from = numeric ? Number(range[1]) : range[1].charCodeAt(0);
        const to = numeric ? Number(range[2]) : range[2].charCodeAt(0);
        options = [];
        const step = from <= to ? 1 : -1;
        for (let v = from; options.length <= kGlobMaxExpansions; v += step) {
          options.push(numeric ? String(v) : String.fromCharCode(v));
          if (v === to) break;
        }
      } else {
        const parts = [];
        let d = 0;
        let last = 0;
        for (let j = 0; j < body.length; j++) {
          if (body[j] === '{') d++;
          else if (body[j] === '}') d--;
          else if (body[j] === ',' && d === 0) {
            parts.push(body.slice(last, j));
            last = j + 1;
          }
        }
        parts.push(body.slice(last));
        if (parts.length > 1) options = parts;
      }
      if (options === null) {
        // Not a group ({x} stays literal): expand what follows it.
        const rest = [];
        expandBraces(tail, rest);
        for (const r of rest) out.push(`${head}{${body}}${r}`);
        return;
      }
      for (const option of options) expandBraces(head + option + tail, out);
      return;
    }
  }
  out.push(pattern);
}

const kPosixClasses = {
  __proto__: null,
  alpha: /[A-Za-z]/, digit: /[0-9]/, alnum: /[A-Za-z0-9]/, upper: /[A-Z]/, lower: /[a-z]/,
  space: /\s/, punct: /[!-/:-@[-`{-~]/, xdigit: /[0-9A-Fa-f]/, word: /\w/, blank: /[ \t]/,
};

// One segment's pattern as tokens: { s: text } literal, { any: true } "?", { star: true } "*",
// { set, neg } "[...]".
function segmentTokens(text) {
  const tokens = [];
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '*') {
      if (tokens.length === 0 || !tokens[tokens.length - 1].star) tokens.push({ star: true });
    } else if (c === '?') {
      tokens.push({ any: true });
    } else if (c === '[') {
      let j = i + 1;
      const neg = text[j] === '!' || text[j] === '^';
      if (neg) j++;
      const items = [];
      let closed = false;
      for (let first = true; j < text.length; j++, first = false) {
        if (text[j] === ']' && !first) {
          closed = true;
          break;
        }
        const posix = text[j] === '[' && text[j + 1] === ':' ? /^\[:([a-z]+):\]/.exec(text.slice(j)) : null;
        if (posix && kPosixClasses[posix[1]]) {
          items.push(kPosixClasses[posix[1]]);
          j += posix[0].length - 1;
        } else if (text[j + 1] === '-' && j + 2 < text.length && text[j + 2] !== ']') {
          items.push([text.charCodeAt(j), text.charCodeAt(j + 2)]);
          j += 2;
        } else {
          items.push([text.charCodeAt(j), text.charCodeAt(j)]);
        }
      }
      if (!closed) {
        tokens.push({ s: '[' });
        continue;
      }
      tokens.push({ set: items, neg });
      i = j;
    } else {
      tokens.push({ s: c });
    }
  }
  return tokens;
}

function tokenMatches(token, ch) {
  if (token.any) return true;
  if (token.s !== undefined) return token.s === ch;
  const code = ch.charCodeAt(0);
  let hit = false;
  for (const item of token.set) {
    if (item instanceof RegExp ? item.test(ch) : code >= item[0] && code <= item[1]) {
      hit = true;
      break;
    }
  }
  return hit !== token.neg;
}

function matchSegmentTokens(tokens, name) {
  let t = 0;
  let n = 0;
  let starT = -1;
  let starN = 0;
  while (n < name.length) {
    if (t < tokens.length && tokens[t].star) {
      starT = t++;
      starN = n;
    } else if (t < tokens.length && tokenMatches(tokens[t], name[n])) {
      t++;
      n++;
    } else if (starT >= 0) {
      t = starT + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (t < tokens.length && tokens[t].star) t++;
  return t === tokens.length;
}

// Extended groups (@(a|b), !(a), +(a), *(a), ?(a)) within one segment, through a regular expression.
function extglobRegExp(text) {
  let out = '';
  const stack = [];
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if ('@!+*?'.includes(c) && text[i + 1] === '(') {
      stack.push(c);
      out += c === '!' ? '(?:(?!(?:' : '(?:';
      i++;
    } else if (c === '|' && stack.length) {
      out += '|';
    } else if (c === ')' && stack.length) {
      const kind = stack.pop();
      out += kind === '!' ? ')$)[^/]*)' : kind === '@' ? ')' : `)${kind}`;
    } else if (c === '*') {
      out += '[^/]*';
    } else if (c === '?') {
      out += '[^/]';
    } else if (c === '[') {
      const close = text.indexOf(']', i + 2);
      if (close < 0) out += '\\[';
      else {
        out += `[${text.slice(i + 1, close).replace(/^!/, '^').replace(/\\/g, '\\\\')}]`;
        i = close;
      }
    } else {
      out += c.replace(/[.+^${}()|[\]\\*?]/g, '\\$&');
    }
  }
  if (stack.length) return null;
  try {
    return new RegExp(`^(?:${out})$`);
  } catch {
    return null;
  }
}

function compileSegment(text) {
  if (text === '**') return { globstar: true };
  if (/[@!+*?]\(/.test(text)) {
    const re = extglobRegExp(text);
    if (re) return { re, dot: text[0] === '.' };
  }
  const tokens = segmentTokens(text);
  const literal = tokens.every((t) => t.s !== undefined);
  return { tokens, literal, text, dot: tokens.length > 0 && tokens[0].s === '.' };
}

function segmentMatches(seg, name) {
  if (seg.literal) return seg.text === name;
  // "." and ".." are matched only by themselves; other hidden names only by a pattern that starts with ".".
  if (name === '.' || name === '..') return false;
  if (name[0] === '.' && !seg.dot) return false;
  return seg.re ? seg.re.test(name) : matchSegmentTokens(seg.tokens, name);
}

function hiddenName(name) {
  return name[0] === '.';
}

function matchSegments(segs, names) {
  const memo = new Map();
  const width = names.length + 1;
  const go = (p, n) => {
    const key = p * width + n;
    const known = memo.get(key);
    if (known !== undefined) return known;
    let result;
    if (p === segs.length) {
      // A trailing separator in the path is allowed once the pattern is used up.
      result = n === names.length || (n === names.length - 1 && names[n] === '');
    } else if (segs[p].globstar) {
      if (p === segs.length - 1) {
        result = n < names.length;
        for (let i = n; result && i < names.length; i++) if (hiddenName(names[i])) result = false;
      } else {
        result = false;
        for (let i = n; i <= names.length; i++) {
          if (go(p + 1, i)) {
            result = true;
            break;
          }
          if (i < names.length && hiddenName(names[i])) break;
        }
      }
    } else {
      result = n < names.length && segmentMatches(segs[p], names[n]) && go(p + 1, n + 1);
    }
    memo.set(key, result);
    return result;
  };
  return go(0, 0);
}

function splitPath(text) {
  const parts = text.split('/');
  // Repeated separators count as one; a leading or trailing one is kept as an empty name.
  return parts.filter((part, i) => part !== '' || i === 0 || i === parts.length - 1);
}

function matchesGlob(path, pattern) {
  validateString(path, 'path');
  validateString(pattern, 'pattern');
  const names = splitPath(path);
  const expanded = [];
  expandBraces(pattern.replace(/\\/g, '/'), expanded);
  for (const one of expanded) {
    const segs = splitPath(one).map(compileSegment);
    // Consecutive "**" segments match what one does.
    const merged = segs.filter((seg, i) => !(seg.globstar && i > 0 && segs[i - 1].globstar));
    if (matchSegments(merged, names)) return true;
  }
  return false;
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
