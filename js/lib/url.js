'use strict';
// URL and URLSearchParams over a compact parser of our own, plus the legacy url functions and the file URL
// conversions. The parser keeps the shape of the web's URL rules (special schemes and default ports,
// percent-encode sets per component, dot segments, IPv4 shorthand) but stays deliberately small: bracketed
// IPv6 hosts are only lower-cased, internationalized names only get Punycode, and setters may throw.

const { op_file_url } = internal.ops;

// Default ports of the special schemes; "file:" is special without one.
const kSpecialPorts = {
  __proto__: null,
  'ftp:': '21',
  'file:': '',
  'http:': '80',
  'https:': '443',
  'ws:': '80',
  'wss:': '443',
};

// The record behind every URL object lives under this symbol, so user code sees only the accessors.
const parts = Symbol('parts');
const kSearchParams = Symbol('searchParams');
const customInspect = Symbol.for('nodejs.util.inspect.custom');

const kSchemeRe = /^[A-Za-z][A-Za-z0-9+\-.]*:/;
const kValidSchemeRe = /^[a-z][a-z0-9+\-.]*:$/;
const kTabNewlineRe = /[\t\n\r]/g;
const kHostForbiddenRe = /[\u0000-\u0020#%/:<>?@[\\\]^|]/;
const kHostUnusualRe = /[^\u0021-\u007e]|[#%/:<>?@[\\\]^|]/;
const kIPv4Re = /^(?:(?:0x[0-9a-f]*|[0-9]+)\.){0,3}(?:0x[0-9a-f]*|[0-9]+)\.?$/;
const kLabelSeparatorRe = /[.\u3002\uFF0E\uFF61]/;
const kNonAsciiRe = /[^\u0000-\u007f]/;
// A segment that may be "." or ".." (also written with %2e).
const kDotSegmentRe = /(?:^|\/)(?:\.|%2e)/i;

// "%XX" for every byte value, upper-case as URLs write them.
const kHexByte = [];
for (let b = 0; b < 256; b++) kHexByte.push(`%${b < 16 ? '0' : ''}${b.toString(16).toUpperCase()}`);

// A percent-encode set: `table` marks with 1 the ASCII characters that stay as they are; with keepNonAscii,
// so do the characters above U+007F. `pending` matches any character that needs work, so texts without one
// (the common case) are returned without a character-by-character walk.
function encodeSet(table, keepNonAscii) {
  let chars = '';
  for (let c = 0; c < 128; c++) if (table[c] === 0) chars += `\\x${c < 16 ? '0' : ''}${c.toString(16)}`;
  const pending = new RegExp(`[${chars}${keepNonAscii ? '\\ud800-\\udfff' : '\\u0080-\\uffff'}]`);
  return { table, keepNonAscii, pending };
}

// Letters, digits and the characters of `extra`.
function keepSet(extra) {
  const table = new Uint8Array(128);
  for (let c = 0x30; c <= 0x39; c++) table[c] = 1;
  for (let c = 0x41; c <= 0x5a; c++) table[c] = 1;
  for (let c = 0x61; c <= 0x7a; c++) table[c] = 1;
  for (let i = 0; i < extra.length; i++) table[extra.charCodeAt(i)] = 1;
  return encodeSet(table, false);
}

// Every printable ASCII character except those in `drop`, and every non-ASCII character.
function keepPrintableExcept(drop) {
  const table = new Uint8Array(128);
  for (let c = 0x20; c < 0x7f; c++) table[c] = 1;
  for (let i = 0; i < drop.length; i++) table[drop.charCodeAt(i)] = 0;
  return encodeSet(table, true);
}

const kPathSet = keepSet("-._~!$&'()*+,;=:@/%[]\\|^`{}");
const kQuerySet = keepSet("-._~!$&'()*+,;=:@/%[]\\|^`{}?");
const kSpecialQuerySet = keepSet("-._~!$&()*+,;=:@/%[]\\|^`{}?");
const kFragmentSet = keepSet("-._~!$&'()*+,;=:@/?%[]\\|^{}#");
const kUserinfoSet = keepSet("-._~!$&'()*+,%");
const kOpaquePathSet = keepPrintableExcept('');
const kOpaqueHostSet = keepPrintableExcept(' "#<>?`{}');
const kFormSet = keepSet('*-._ ');

function utf8Escape(cp) {
  if (cp < 0x800) return kHexByte[0xc0 | (cp >> 6)] + kHexByte[0x80 | (cp & 0x3f)];
  if (cp < 0x10000) {
    return kHexByte[0xe0 | (cp >> 12)] + kHexByte[0x80 | ((cp >> 6) & 0x3f)] + kHexByte[0x80 | (cp & 0x3f)];
  }
  return kHexByte[0xf0 | (cp >> 18)] + kHexByte[0x80 | ((cp >> 12) & 0x3f)] +
         kHexByte[0x80 | ((cp >> 6) & 0x3f)] + kHexByte[0x80 | (cp & 0x3f)];
}

// Percent-encodes every character outside `set` as UTF-8 (a lone surrogate counts as U+FFFD). In a set
// that keeps non-ASCII text, characters above U+007F stay as they are (lone surrogates become U+FFFD).
function percentEncode(text, set) {
  if (!set.pending.test(text)) return text;
  const table = set.table;
  const keepNonAscii = set.keepNonAscii;
  let out = '';
  let start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c < 0x80) {
      if (table[c] === 1) continue;
      out += text.slice(start, i) + kHexByte[c];
      start = i + 1;
      continue;
    }
    let cp = c;
    let width = 1;
    if (c >= 0xd800 && c <= 0xdfff) {
      const next = text.charCodeAt(i + 1);
      if (c <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
        cp = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
        width = 2;
      } else {
        cp = 0xfffd;
      }
    }
    if (keepNonAscii) {
      if (cp !== 0xfffd || c === 0xfffd) {
        i += width - 1;
        continue;
      }
      out += text.slice(start, i) + '\ufffd';
    } else {
      out += text.slice(start, i) + utf8Escape(cp);
    }
    i += width - 1;
    start = i + 1;
  }
  return start === 0 ? text : out + text.slice(start);
}

function invalidUrl(input, base) {
  const err = internal.errors.codeError(TypeError, 'ERR_INVALID_URL', 'Invalid URL');
  err.input = input;
  if (base !== undefined) err.base = base;
  return err;
}

function isSpecial(protocol) {
  return protocol in kSpecialPorts;
}

function defaultPort(protocol) {
  const port = kSpecialPorts[protocol];
  return port === undefined ? '' : port;
}

function emptyRecord(protocol) {
  return {
    protocol,
    username: '',
    password: '',
    host: null,
    hostname: '',
    port: '',
    pathname: '',
    search: '',
    hash: '',
  };
}

function copyRecord(r) {
  return {
    protocol: r.protocol,
    username: r.username,
    password: r.password,
    host: r.host,
    hostname: r.hostname,
    port: r.port,
    pathname: r.pathname,
    search: r.search,
    hash: r.hash,
  };
}

function hasOpaquePath(r) {
  return r.host === null && !r.pathname.startsWith('/');
}

function encodeQuery(text, protocol) {
  if (text === '') return '';
  return `?${percentEncode(text, isSpecial(protocol) ? kSpecialQuerySet : kQuerySet)}`;
}

function encodeFragment(text) {
  return `#${percentEncode(text, kFragmentSet)}`;
}

// Removes "." and ".." segments. The leading empty segment of an absolute path is never removed, so ".."
// cannot climb above the root.
function normalizePath(text, special) {
  if (special && text.includes('\\')) text = text.replaceAll('\\', '/');
  if (!kDotSegmentRe.test(text)) return text.startsWith('/') ? text : `/${text}`;
  const segments = text.split('/');
  const list = [];
  const last = segments.length - 1;
  for (let i = 0; i <= last; i++) {
    const seg = segments[i];
    if (seg.length !== 0 && seg.length <= 6) {
      const lower = seg.toLowerCase();
      if (lower === '.' || lower === '%2e') {
        if (i === last) list.push('');
        continue;
      }
      if (lower === '..' || lower === '.%2e' || lower === '%2e.' || lower === '%2e%2e') {
        if (list.length > 1) list.pop();
        if (i === last) list.push('');
        continue;
      }
    }
    list.push(seg);
  }
  const joined = list.join('/');
  return joined.startsWith('/') ? joined : `/${joined}`;
}

function parseIPv4(host, input) {
  const text = host.endsWith('.') ? host.slice(0, -1) : host;
  const pieces = text.split('.');
  const n = pieces.length;
  let address = 0;
  for (let i = 0; i < n; i++) {
    const piece = pieces[i];
    let value;
    if (piece.startsWith('0x')) value = piece.length === 2 ? 0 : parseInt(piece.slice(2), 16);
    else if (piece.length > 1 && piece[0] === '0') value = parseInt(piece, 8);
    else value = Number(piece);
    if (i < n - 1) {
      if (value > 255) throw invalidUrl(input);
      address += value * 256 ** (3 - i);
    } else {
      if (value >= 256 ** (5 - n)) throw invalidUrl(input);
      address += value;
    }
  }
  return `${Math.floor(address / 16777216) % 256}.${Math.floor(address / 65536) % 256}.` +
         `${Math.floor(address / 256) % 256}.${address % 256}`;
}

function parseHost(text, special, input) {
  if (text.startsWith('[')) {
    if (!text.endsWith(']')) throw invalidUrl(input);
    return text.toLowerCase();
  }
  if (!special) {
    // Parsing never hands over these characters; a setter that did would leave an href that reads back
    // differently ("sc://@/" has an empty user, not the host "@").
    if (/[/:@]/.test(text)) throw invalidUrl(input);
    return percentEncode(text, kOpaqueHostSet);
  }
  let host = text;
  if (host.includes('%')) {
    try {
      host = decodeURIComponent(host);
    } catch {
      throw invalidUrl(input);
    }
  }
  host = host.toLowerCase();
  if (host === '') throw invalidUrl(input);
  // One test for the common case of a plain name; the detailed ones only when it finds something.
  if (kHostUnusualRe.test(host)) {
    if (kNonAsciiRe.test(host)) host = domainToASCII(host);
    if (host === '' || kHostForbiddenRe.test(host)) throw invalidUrl(input);
  }
  // Every IPv4 part, hexadecimal ones included, starts with a digit.
  const first = host.charCodeAt(0);
  if (first >= 0x30 && first <= 0x39 && kIPv4Re.test(host)) return parseIPv4(host, input);
  return host;
}

// Parses what follows the scheme's ":" for a record whose protocol is set.
function parseRest(r, rest, input) {
  const protocol = r.protocol;
  const special = isSpecial(protocol);
  const hashAt = rest.indexOf('#');
  if (hashAt !== -1) {
    r.hash = encodeFragment(rest.slice(hashAt + 1));
    rest = rest.slice(0, hashAt);
  }
  const queryAt = rest.indexOf('?');
  if (queryAt !== -1) {
    r.search = encodeQuery(rest.slice(queryAt + 1), protocol);
    rest = rest.slice(0, queryAt);
  }
  if (special && rest.includes('\\')) rest = rest.replaceAll('\\', '/');

  if (rest.startsWith('//') || (special && protocol !== 'file:')) {
    // Special network schemes ignore any number of slashes; "file:" and the other schemes take exactly
    // two, so "foo:///x" keeps an empty host and the path /x.
    if (special && protocol !== 'file:') {
      let i = 0;
      while (rest.charCodeAt(i) === 0x2f) i++;
      rest = rest.slice(i);
    } else {
      rest = rest.slice(2);
    }
    const slash = rest.indexOf('/');
    let authority = slash === -1 ? rest : rest.slice(0, slash);
    const path = slash === -1 ? '' : rest.slice(slash);
    const at = authority.lastIndexOf('@');
    if (at !== -1) {
      const userinfo = authority.slice(0, at);
      const colon = userinfo.indexOf(':');
      if (colon === -1) {
        r.username = percentEncode(userinfo, kUserinfoSet);
      } else {
        r.username = percentEncode(userinfo.slice(0, colon), kUserinfoSet);
        r.password = percentEncode(userinfo.slice(colon + 1), kUserinfoSet);
      }
      authority = authority.slice(at + 1);
    }
    let hostText;
    let after;
    if (authority.startsWith('[')) {
      const close = authority.indexOf(']');
      if (close === -1) throw invalidUrl(input);
      hostText = authority.slice(0, close + 1);
      after = authority.slice(close + 1);
      if (after !== '' && after[0] !== ':') throw invalidUrl(input);
    } else {
      const colon = authority.indexOf(':');
      hostText = colon === -1 ? authority : authority.slice(0, colon);
      after = colon === -1 ? '' : authority.slice(colon);
    }
    if (after.length > 1) {
      const portText = after.slice(1);
      if (!/^[0-9]+$/.test(portText)) throw invalidUrl(input);
      const value = Number(portText);
      if (value > 65535) throw invalidUrl(input);
      const port = String(value);
      r.port = port === defaultPort(protocol) ? '' : port;
    }
    if (hostText === '') {
      if (special && protocol !== 'file:') throw invalidUrl(input);
      r.hostname = '';
    } else {
      r.hostname = parseHost(hostText, special, input);
      if (protocol === 'file:' && r.hostname === 'localhost') r.hostname = '';
    }
    r.host = r.hostname;
    if (special || path !== '') r.pathname = normalizePath(percentEncode(path, kPathSet), special);
    return r;
  }
  if (special || rest.startsWith('/')) {
    r.pathname = normalizePath(percentEncode(rest, kPathSet), special);
    if (protocol === 'file:') r.host = r.hostname = '';
    return r;
  }
  r.pathname = percentEncode(rest, kOpaquePathSet);
  return r;
}

function stripTabsAndNewlines(text) {
  return /[\t\n\r]/.test(text) ? text.replace(kTabNewlineRe, '') : text;
}

function parseAbsolute(text, input) {
  text = stripTabsAndNewlines(text);
  const m = kSchemeRe.exec(text);
  if (m === null) throw invalidUrl(input);
  return parseRest(emptyRecord(m[0].toLowerCase()), text.slice(m[0].length), input);
}

function parseRelative(text, base, input) {
  text = stripTabsAndNewlines(text);
  const m = kSchemeRe.exec(text);
  if (m !== null) {
    const protocol = m[0].toLowerCase();
    const rest = text.slice(m[0].length);
    if (protocol !== base.protocol || !isSpecial(protocol) || rest.startsWith('/')) {
      return parseRest(emptyRecord(protocol), rest, input);
    }
    text = rest;
  }
  const special = isSpecial(base.protocol);
  if (special && text.includes('\\')) {
    // Only the path part: a backslash in the query or fragment is data, as it is in an absolute URL.
    const end = text.search(/[?#]/);
    text = end === -1 ? text.replaceAll('\\', '/') : text.slice(0, end).replaceAll('\\', '/') + text.slice(end);
  }
  if (text.startsWith('//')) return parseRest(emptyRecord(base.protocol), text, input);

  const r = copyRecord(base);
  if (hasOpaquePath(base) && !text.startsWith('#')) throw invalidUrl(input);
  r.hash = '';
  const hashAt = text.indexOf('#');
  if (hashAt !== -1) {
    r.hash = encodeFragment(text.slice(hashAt + 1));
    if (hashAt === 0) return r;
    text = text.slice(0, hashAt);
  }
  const queryAt = text.indexOf('?');
  if (queryAt !== -1) {
    r.search = encodeQuery(text.slice(queryAt + 1), r.protocol);
    text = text.slice(0, queryAt);
  } else if (text !== '') {
    r.search = '';
  }
  if (text === '') return r;
  const path = percentEncode(text, kPathSet);
  if (path.startsWith('/')) {
    r.pathname = normalizePath(path, special);
  } else {
    const dir = r.pathname.slice(0, r.pathname.lastIndexOf('/') + 1);
    r.pathname = normalizePath(dir + path, special);
  }
  return r;
}

function serialize(r) {
  let out = r.protocol;
  if (r.host !== null) {
    out += '//';
    if (r.username !== '' || r.password !== '') {
      out += r.username;
      if (r.password !== '') out += `:${r.password}`;
      out += '@';
    }
    out += r.hostname;
    if (r.port !== '') out += `:${r.port}`;
  } else if (r.protocol === 'file:') {
    out += '//';
  } else if (r.pathname.startsWith('//')) {
    // Without the "/." the path's first segment would be read back as a host.
    out += '/.';
  }
  return out + r.pathname + r.search + r.hash;
}

// ---------------------------------------------------------------------------------------------------------
// Punycode and domainToASCII

const kBase = 36;
const kTMin = 1;
const kTMax = 26;
const kSkew = 38;
const kDamp = 700;
const kInitialBias = 72;
const kInitialN = 128;

function adaptBias(delta, numPoints, firstTime) {
  delta = firstTime ? Math.floor(delta / kDamp) : delta >> 1;
  delta += Math.floor(delta / numPoints);
  let k = 0;
  while (delta > ((kBase - kTMin) * kTMax) >> 1) {
    delta = Math.floor(delta / (kBase - kTMin));
    k += kBase;
  }
  return k + Math.floor(((kBase - kTMin + 1) * delta) / (delta + kSkew));
}

function punycodeDigit(d) {
  return String.fromCharCode(d < 26 ? 0x61 + d : 0x30 + d - 26);
}

function punycodeEncode(label) {
  const points = [];
  for (const ch of label) points.push(ch.codePointAt(0));
  let output = '';
  for (let i = 0; i < points.length; i++) if (points[i] < 0x80) output += String.fromCharCode(points[i]);
  const basic = output.length;
  let handled = basic;
  if (basic > 0) output += '-';
  let n = kInitialN;
  let delta = 0;
  let bias = kInitialBias;
  while (handled < points.length) {
    let m = Infinity;
    for (let i = 0; i < points.length; i++) if (points[i] >= n && points[i] < m) m = points[i];
    delta += (m - n) * (handled + 1);
    n = m;
    for (let i = 0; i < points.length; i++) {
      const c = points[i];
      if (c < n) delta++;
      if (c !== n) continue;
      let q = delta;
      for (let k = kBase; ; k += kBase) {
        const t = k <= bias ? kTMin : k >= bias + kTMax ? kTMax : k - bias;
        if (q < t) break;
        output += punycodeDigit(t + ((q - t) % (kBase - t)));
        q = Math.floor((q - t) / (kBase - t));
      }
      output += punycodeDigit(q);
      bias = adaptBias(delta, handled + 1, handled === basic);
      delta = 0;
      handled++;
    }
    delta++;
    n++;
  }
  return output;
}

function domainToASCII(domain) {
  const labels = String(domain).normalize('NFC').toLowerCase().split(kLabelSeparatorRe);
  for (let i = 0; i < labels.length; i++) {
    if (kNonAsciiRe.test(labels[i])) labels[i] = `xn--${punycodeEncode(labels[i])}`;
  }
  return labels.join('.');
}

function domainToUnicode(domain) {
  return domain;
}

// ---------------------------------------------------------------------------------------------------------
// Form encoding for URLSearchParams

function formEncode(text) {
  return percentEncode(text, kFormSet).replaceAll(' ', '+');
}

function isHexDigit(c) {
  return (c >= 0x30 && c <= 0x39) || (c >= 0x41 && c <= 0x46) || (c >= 0x61 && c <= 0x66);
}

function hexValue(c) {
  return c <= 0x39 ? c - 0x30 : (c | 0x20) - 0x61 + 10;
}

function pushUtf8(bytes, cp) {
  if (cp < 0x80) {
    bytes.push(cp);
  } else if (cp < 0x800) {
    bytes.push(0xc0 | (cp >> 6), 0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    bytes.push(0xe0 | (cp >> 12), 0x80 | ((cp >> 6) & 0x3f), 0x80 | (cp & 0x3f));
  } else {
    bytes.push(0xf0 | (cp >> 18), 0x80 | ((cp >> 12) & 0x3f), 0x80 | ((cp >> 6) & 0x3f), 0x80 | (cp & 0x3f));
  }
}

// "+" is a space, "%XX" a byte, everything else its UTF-8 bytes; the bytes are then read as UTF-8 with
// U+FFFD for ill-formed sequences and a leading byte order mark dropped, as a default TextDecoder does.
function formDecode(text) {
  if (text.includes('+')) text = text.replaceAll('+', ' ');
  if (!/[%\u0080-\uffff]/.test(text)) return text;
  const bytes = [];
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (c === 0x25 && isHexDigit(text.charCodeAt(i + 1)) && isHexDigit(text.charCodeAt(i + 2))) {
      bytes.push((hexValue(text.charCodeAt(i + 1)) << 4) | hexValue(text.charCodeAt(i + 2)));
      i += 2;
    } else if (c < 0x80) {
      bytes.push(c);
    } else {
      let cp = c;
      if (c >= 0xd800 && c <= 0xdfff) {
        const next = text.charCodeAt(i + 1);
        if (c <= 0xdbff && next >= 0xdc00 && next <= 0xdfff) {
          cp = 0x10000 + ((c - 0xd800) << 10) + (next - 0xdc00);
          i++;
        } else {
          cp = 0xfffd;
        }
      }
      pushUtf8(bytes, cp);
    }
  }
  const decoded = internal.decodeBytes(new Uint8Array(bytes), 'utf8');
  return decoded.charCodeAt(0) === 0xfeff ? decoded.slice(1) : decoded;
}

function parseQuery(text) {
  const list = [];
  if (text.startsWith('?')) text = text.slice(1);
  if (text === '') return list;
  const pieces = text.split('&');
  for (let i = 0; i < pieces.length; i++) {
    const piece = pieces[i];
    if (piece === '') continue;
    const eq = piece.indexOf('=');
    if (eq === -1) list.push([formDecode(piece), '']);
    else list.push([formDecode(piece.slice(0, eq)), formDecode(piece.slice(eq + 1))]);
  }
  return list;
}

// ---------------------------------------------------------------------------------------------------------
// URLSearchParams

function invalidTuple() {
  return internal.errors.codeError(TypeError, 'ERR_INVALID_TUPLE',
                                   'Each query pair must be an iterable [name, value] tuple');
}

function isObjectLike(value) {
  return value !== null && (typeof value === 'object' || typeof value === 'function');
}

class URLSearchParams {
  constructor(init = '') {
    let list;
    if (init instanceof URLSearchParams) {
      list = init._list.map((pair) => [pair[0], pair[1]]);
    } else if (isObjectLike(init) && typeof init[Symbol.iterator] === 'function') {
      list = [];
      for (const item of init) {
        if (!isObjectLike(item) || typeof item[Symbol.iterator] !== 'function') throw invalidTuple();
        const pair = [...item];
        if (pair.length !== 2) throw invalidTuple();
        list.push([String(pair[0]), String(pair[1])]);
      }
    } else if (isObjectLike(init)) {
      list = [];
      const keys = Object.keys(init);
      for (let i = 0; i < keys.length; i++) list.push([keys[i], String(init[keys[i]])]);
    } else {
      list = parseQuery(String(init));
    }
    Object.defineProperty(this, '_list', { value: list, writable: true, configurable: true });
    Object.defineProperty(this, '_url', { value: null, writable: true, configurable: true });
  }

  get size() {
    return this._list.length;
  }

  append(name, value) {
    this._list.push([String(name), String(value)]);
    this._update();
  }

  delete(name, value) {
    name = String(name);
    const list = this._list;
    const kept = [];
    if (value === undefined) {
      for (let i = 0; i < list.length; i++) if (list[i][0] !== name) kept.push(list[i]);
    } else {
      value = String(value);
      for (let i = 0; i < list.length; i++) {
        if (list[i][0] !== name || list[i][1] !== value) kept.push(list[i]);
      }
    }
    this._list = kept;
    this._update();
  }

  get(name) {
    name = String(name);
    const list = this._list;
    for (let i = 0; i < list.length; i++) if (list[i][0] === name) return list[i][1];
    return null;
  }

  getAll(name) {
    name = String(name);
    const list = this._list;
    const values = [];
    for (let i = 0; i < list.length; i++) if (list[i][0] === name) values.push(list[i][1]);
    return values;
  }

  has(name, value) {
    name = String(name);
    if (value !== undefined) value = String(value);
    const list = this._list;
    for (let i = 0; i < list.length; i++) {
      if (list[i][0] === name && (value === undefined || list[i][1] === value)) return true;
    }
    return false;
  }

  set(name, value) {
    name = String(name);
    value = String(value);
    const list = this._list;
    const kept = [];
    let found = false;
    for (let i = 0; i < list.length; i++) {
      if (list[i][0] !== name) {
        kept.push(list[i]);
      } else if (!found) {
        found = true;
        kept.push([name, value]);
      }
    }
    if (!found) kept.push([name, value]);
    this._list = kept;
    this._update();
  }

  sort() {
    // Array sort is stable; names compare by UTF-16 code units.
    this._list.sort((a, b) => (a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0));
    this._update();
  }

  forEach(callback, thisArg = undefined) {
    internal.errors.validateFunction(callback, 'callback');
    const list = this._list;
    for (let i = 0; i < list.length; i++) callback.call(thisArg, list[i][1], list[i][0], this);
  }

  *keys() {
    for (let i = 0; i < this._list.length; i++) yield this._list[i][0];
  }

  *values() {
    for (let i = 0; i < this._list.length; i++) yield this._list[i][1];
  }

  *entries() {
    for (let i = 0; i < this._list.length; i++) yield [this._list[i][0], this._list[i][1]];
  }

  toString() {
    const list = this._list;
    let out = '';
    for (let i = 0; i < list.length; i++) {
      if (i > 0) out += '&';
      out += `${formEncode(list[i][0])}=${formEncode(list[i][1])}`;
    }
    return out;
  }

  // Writes the pairs back into the URL this object belongs to.
  _update() {
    if (this._url === null) return;
    const text = this.toString();
    this._url[parts].search = text === '' ? '' : `?${text}`;
  }

  [customInspect](depth, options, inspect) {
    const inner = { ...options };
    if (typeof depth === 'number') inner.depth = depth - 1;
    const list = this._list;
    if (list.length === 0) return 'URLSearchParams {}';
    const shown = [];
    let length = -2;
    for (let i = 0; i < list.length; i++) {
      const text = `${inspect(list[i][0], inner)} => ${inspect(list[i][1], inner)}`;
      shown.push(text);
      // Colour codes do not take up room on the line.
      length += text.replace(/\u001b\[\d+m/g, '').length + 2;
    }
    if (length > 80) return `URLSearchParams {\n  ${shown.join(',\n  ')} }`;
    return `URLSearchParams { ${shown.join(', ')} }`;
  }
}

URLSearchParams.prototype[Symbol.iterator] = URLSearchParams.prototype.entries;

// ---------------------------------------------------------------------------------------------------------
// URL

function refreshSearchParams(url) {
  const params = url[kSearchParams];
  if (params !== undefined) params._list = parseQuery(url[parts].search);
}

class URL {
  constructor(input, base = undefined) {
    const text = String(input);
    let record;
    if (base === undefined) {
      record = parseAbsolute(text.trim(), input);
    } else {
      try {
        const baseRecord = base instanceof URL ? base[parts] : new URL(base)[parts];
        record = parseRelative(text.trim(), baseRecord, input);
      } catch (err) {
        // Whichever of the two failed, the error names both texts, as Node's does.
        if (err !== null && typeof err === 'object' && err.code === 'ERR_INVALID_URL') throw invalidUrl(input, base);
        throw err;
      }
    }
    Object.defineProperty(this, parts, { value: record, writable: true });
  }

  static canParse(input, base = undefined) {
    try {
      new URL(input, base);
      return true;
    } catch {
      return false;
    }
  }

  static parse(input, base = undefined) {
    try {
      return new URL(input, base);
    } catch {
      return null;
    }
  }

  get href() {
    return serialize(this[parts]);
  }

  set href(value) {
    this[parts] = parseAbsolute(String(value), value);
    refreshSearchParams(this);
  }

  get origin() {
    const r = this[parts];
    if (r.protocol === 'blob:') {
      const inner = URL.parse(r.pathname);
      return inner === null ? 'null' : inner.origin;
    }
    if (isSpecial(r.protocol) && r.protocol !== 'file:') {
      return `${r.protocol}//${r.hostname}${r.port === '' ? '' : `:${r.port}`}`;
    }
    return 'null';
  }

  get protocol() {
    return this[parts].protocol;
  }

  set protocol(value) {
    const r = this[parts];
    const text = String(value);
    const colon = text.indexOf(':');
    const protocol = `${colon === -1 ? text : text.slice(0, colon)}:`.toLowerCase();
    if (!kValidSchemeRe.test(protocol) || isSpecial(protocol) !== isSpecial(r.protocol)) return;
    // A file URL without a host would become an http (or similar) URL with an empty host, which no parse
    // accepts.
    if (r.protocol === 'file:' && r.hostname === '' && protocol !== 'file:') return;
    r.protocol = protocol;
    if (r.port !== '' && r.port === defaultPort(protocol)) r.port = '';
  }

  get username() {
    return this[parts].username;
  }

  set username(value) {
    this[parts].username = percentEncode(String(value), kUserinfoSet);
  }

  get password() {
    return this[parts].password;
  }

  set password(value) {
    this[parts].password = percentEncode(String(value), kUserinfoSet);
  }

  get host() {
    const r = this[parts];
    if (r.host === null) return '';
    return r.port === '' ? r.hostname : `${r.hostname}:${r.port}`;
  }

  set host(value) {
    const r = this[parts];
    // An opaque path such as that of "mailto:" has no place for a host.
    if (hasOpaquePath(r)) return;
    const text = String(value);
    let hostPart;
    if (text.startsWith('[')) {
      const close = text.indexOf(']');
      hostPart = close === -1 ? text : text.slice(0, close + 1);
    } else {
      const m = /^[^:/]*/.exec(text);
      hostPart = m[0];
    }
    if (hostPart !== '') {
      r.hostname = r.host = parseHost(hostPart, isSpecial(r.protocol), value);
      if (r.protocol === 'file:' && r.hostname === 'localhost') r.hostname = r.host = '';
    }
    const after = text.slice(hostPart.length);
    if (after.startsWith(':')) this.port = /^[0-9]*/.exec(after.slice(1))[0];
  }

  get hostname() {
    const r = this[parts];
    return r.host === null ? '' : r.hostname;
  }

  set hostname(value) {
    const r = this[parts];
    if (hasOpaquePath(r)) return;
    const text = String(value);
    // A file URL may have an empty host (file:///x), so clearing it is allowed there.
    if (r.protocol === 'file:' && text === '') {
      r.hostname = r.host = '';
      return;
    }
    r.hostname = r.host = parseHost(text, isSpecial(r.protocol), value);
    if (r.protocol === 'file:' && r.hostname === 'localhost') r.hostname = r.host = '';
  }

  get port() {
    return this[parts].port;
  }

  set port(value) {
    const r = this[parts];
    const text = String(value);
    if (text === '') {
      r.port = '';
      return;
    }
    const m = /^[0-9]+/.exec(text);
    if (m === null) return;
    const number = Number(m[0]);
    if (number > 65535) return;
    const port = String(number);
    r.port = port === defaultPort(r.protocol) ? '' : port;
  }

  get pathname() {
    return this[parts].pathname;
  }

  set pathname(value) {
    const r = this[parts];
    r.pathname = normalizePath(percentEncode(String(value), kPathSet), isSpecial(r.protocol));
  }

  get search() {
    const search = this[parts].search;
    return search.length > 1 ? search : '';
  }

  set search(value) {
    const r = this[parts];
    let text = String(value);
    if (text.startsWith('?')) text = text.slice(1);
    r.search = encodeQuery(text, r.protocol);
    refreshSearchParams(this);
  }

  get searchParams() {
    let params = this[kSearchParams];
    if (params === undefined) {
      params = new URLSearchParams(this[parts].search);
      params._url = this;
      Object.defineProperty(this, kSearchParams, { value: params });
    }
    return params;
  }

  get hash() {
    const hash = this[parts].hash;
    return hash.length > 1 ? hash : '';
  }

  set hash(value) {
    let text = String(value);
    if (text.startsWith('#')) text = text.slice(1);
    this[parts].hash = text === '' ? '' : encodeFragment(text);
  }

  toString() {
    return serialize(this[parts]);
  }

  toJSON() {
    return serialize(this[parts]);
  }

  [customInspect](depth, options, inspect) {
    if (typeof depth === 'number' && depth < 0) return this;
    const shown = {
      href: this.href,
      origin: this.origin,
      protocol: this.protocol,
      username: this.username,
      password: this.password,
      host: this.host,
      hostname: this.hostname,
      port: this.port,
      pathname: this.pathname,
      search: this.search,
      searchParams: this.searchParams,
      hash: this.hash,
    };
    return `URL ${inspect(shown, options)}`;
  }
}

// Accessors and methods are enumerable on the prototypes, as the web's classes have them.
for (const proto of [URL.prototype, URLSearchParams.prototype]) {
  for (const key of Object.getOwnPropertyNames(proto)) {
    if (key === 'constructor' || key.startsWith('_')) continue;
    const desc = Object.getOwnPropertyDescriptor(proto, key);
    desc.enumerable = true;
    Object.defineProperty(proto, key, desc);
  }
}
for (const [proto, tag] of [[URL.prototype, 'URL'], [URLSearchParams.prototype, 'URLSearchParams']]) {
  Object.defineProperty(proto, Symbol.toStringTag, { value: tag, configurable: true });
}

// ---------------------------------------------------------------------------------------------------------
// File URLs

function fileURLToPath(url) {
  let href;
  if (typeof url === 'string') {
    href = new URL(url).href;
  } else if (isObjectLike(url)) {
    href = String(url.href);
  } else {
    throw internal.errors.invalidArgType('path', 'of type string or an instance of URL', url);
  }
  const { codeError } = internal.errors;
  if (!href.startsWith('file:')) throw codeError(TypeError, 'ERR_INVALID_URL_SCHEME', 'The URL must be of scheme file');
  const parsed = new URL(href);
  if (parsed.hostname !== '') {
    throw codeError(TypeError, 'ERR_INVALID_FILE_URL_HOST',
                    `File URL host must be "localhost" or empty on ${process.platform}`);
  }
  const pathname = parsed.pathname;
  if (/%2f/i.test(pathname)) {
    throw codeError(TypeError, 'ERR_INVALID_FILE_URL_PATH', 'File URL path must not include encoded / characters');
  }
  return decodeURIComponent(pathname);
}

let pathModule;

function pathToFileURL(path) {
  if (pathModule === undefined) pathModule = require('path');
  let resolved = pathModule.resolve(path);
  if (path.endsWith('/') && !resolved.endsWith('/')) resolved += '/';
  // A backslash is an ordinary character in a POSIX file name, but the file URL op reads it as a separator,
  // so each backslash is encoded here and only the pieces between them go through the op.
  const pieces = resolved.split('\\');
  let text = op_file_url(pieces[0]);
  for (let i = 1; i < pieces.length; i++) {
    const piece = pieces[i];
    text += `%5C${op_file_url(piece).slice(piece.startsWith('/') ? 7 : 8)}`;
  }
  return new URL(text.replaceAll('?', '%3F').replaceAll('#', '%23'));
}

// ---------------------------------------------------------------------------------------------------------
// Legacy parse, format and resolve

let querystringModule;

function querystring() {
  if (querystringModule === undefined) querystringModule = require('querystring');
  return querystringModule;
}

// protocol, slashes, auth@, host, :port, path, ?search, #hash; every part optional.
const kLegacyRe =
  /^([A-Za-z][A-Za-z0-9+\-.]*:)?(\/\/)?(?:([^@/?#]*)@)?(\[[^\]]*\]|[^/?#:]*)?(?::([0-9]*))?([^?#]*)(\?[^#]*)?(#.*)?$/;

function parse(urlStr, parseQueryString = false) {
  internal.errors.validateString(urlStr, 'url');
  const result = {
    protocol: null,
    slashes: null,
    auth: null,
    host: null,
    port: null,
    hostname: null,
    hash: null,
    search: null,
    query: null,
    pathname: null,
    path: null,
    href: urlStr,
  };
  const text = urlStr.trim();
  const m = kLegacyRe.exec(text);
  if (m === null) return result;
  const [, protocol, slashes, auth, host = '', port, path, search, hash] = m;
  if (protocol !== undefined) result.protocol = protocol.toLowerCase();
  if (slashes !== undefined) {
    result.slashes = true;
    result.auth = auth ? decodeURIComponent(auth) : null;
    result.hostname = host.toLowerCase();
    result.port = port ? port : null;
    result.host = result.port === null ? result.hostname : `${result.hostname}:${result.port}`;
    if (path !== '') result.pathname = path;
    else if (result.protocol !== null && isSpecial(result.protocol)) result.pathname = '/';
  } else {
    // Without "//" there is no authority: whatever matched as user, host and port belongs to the path.
    const start = protocol === undefined ? 0 : protocol.length;
    const end = text.length - (search === undefined ? 0 : search.length) - (hash === undefined ? 0 : hash.length);
    const pathname = text.slice(start, end);
    if (pathname !== '' || protocol !== undefined) result.pathname = pathname;
  }
  if (search !== undefined) result.search = search;
  if (parseQueryString) {
    result.query = querystring().parse(search === undefined ? '' : search.slice(1));
  } else if (search !== undefined) {
    result.query = search.slice(1);
  }
  if (hash !== undefined) result.hash = hash;
  const pathAndSearch = (result.pathname === null ? '' : result.pathname) + (search === undefined ? '' : search);
  if (pathAndSearch !== '') result.path = pathAndSearch;
  result.href = format(result);
  return result;
}

function format(urlObject) {
  if (typeof urlObject === 'string') return parse(urlObject).href;
  if (urlObject === null || (typeof urlObject !== 'object' && typeof urlObject !== 'function')) {
    throw internal.errors.invalidArgType('urlObject', 'one of type object or string', urlObject);
  }
  if (urlObject instanceof URL) return urlObject.href;
  let protocol = urlObject.protocol ? String(urlObject.protocol) : '';
  if (protocol !== '' && !protocol.endsWith(':')) protocol += ':';
  let out = protocol;
  const host = urlObject.host;
  const hostname = urlObject.hostname;
  if (urlObject.slashes || ((host || hostname) && (protocol === '' || isSpecial(protocol.toLowerCase())))) {
    out += '//';
  }
  if (urlObject.auth) out += `${encodeURIComponent(urlObject.auth).replace(/%3A/i, ':')}@`;
  if (host) {
    out += host;
  } else if (hostname) {
    out += hostname;
    if (urlObject.port) out += `:${urlObject.port}`;
  }
  if (urlObject.pathname) out += urlObject.pathname;
  const search = urlObject.search;
  const query = urlObject.query;
  if (search) {
    const text = String(search);
    out += text.startsWith('?') ? text : `?${text}`;
  } else if (query !== null && typeof query === 'object') {
    const text = querystring().stringify(query);
    if (text !== '') out += `?${text}`;
  }
  const hash = urlObject.hash;
  if (hash) {
    const text = String(hash);
    out += text.startsWith('#') ? text : `#${text}`;
  }
  return out;
}

function resolve(from, to) {
  let href;
  try {
    href = new URL(to, new URL(from, 'resolve://')).href;
  } catch (err) {
    // The base "resolve://" is how paths are resolved here, not something the caller passed.
    if (err !== null && typeof err === 'object' && err.base === 'resolve://') delete err.base;
    throw err;
  }
  if (!href.startsWith('resolve://')) return href;
  return href.startsWith('/', 10) ? href.slice(11) : href.slice(10);
}

module.exports = {
  URL,
  URLSearchParams,
  fileURLToPath,
  pathToFileURL,
  parse,
  format,
  resolve,
  domainToASCII,
  domainToUnicode,
};
