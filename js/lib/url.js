'use strict';
// URL and URLSearchParams over the WHATWG URL parser (the url ops, on ada-url), plus the legacy url functions
// and the file URL conversions. A URL object holds the parser's components as one array of strings; the
// setters hand the whole href back to the parser with the one component to replace.

const { op_file_url, op_url_parse, op_url_origin, op_url_set, op_url_domain } = internal.ops;

// The components behind every URL object live under this symbol, so user code sees only the accessors.
const parts = Symbol('parts');
const kSearchParams = Symbol('searchParams');
const customInspect = Symbol.for('nodejs.util.inspect.custom');

// Positions in the parser's component array: href, then offsets into it (-1 for an absent port, search or
// hash).
const kHref = 0;
const kProtocolEnd = 1;
const kUsernameEnd = 2;
const kHostStart = 3;
const kHostEnd = 4;
const kPort = 5;
const kPathnameStart = 6;
const kSearchStart = 7;
const kHashStart = 8;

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

function missingArgs(name) {
  return internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS', `The "${name}" argument must be specified`);
}

// Text as the parser reads it: lone surrogates become U+FFFD, as they do in any UTF-8 conversion.
function usv(value) {
  const text = `${value}`;
  return text.isWellFormed() ? text : text.toWellFormed();
}

// The domain as the host of a special URL holds it, in ASCII (Punycode); "" when it is not a valid host.
function domainToASCII(...args) {
  if (args.length < 1) throw missingArgs('domain');
  return op_url_domain(usv(args[0]), 0);
}

// The same, with Punycode labels shown in Unicode.
function domainToUnicode(...args) {
  if (args.length < 1) throw missingArgs('domain');
  return op_url_domain(usv(args[0]), 1);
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
// U+FFFD for ill-formed sequences. A byte order mark stays: form data is decoded without BOM sniffing.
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
  return internal.decodeBytes(new Uint8Array(bytes), 'utf8');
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
    if (init === null || init === undefined) {
      list = [];
    } else if (init instanceof URLSearchParams) {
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
    const url = this._url;
    const updated = op_url_set(url[parts][kHref], 'search', this.toString());
    if (updated !== null) url[parts] = updated;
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
  if (params !== undefined) params._list = parseQuery(url.search);
}

// Replaces one component through the parser; a value the parser refuses leaves the URL as it was.
function update(url, field, value) {
  const updated = op_url_set(url[parts][kHref], field, usv(value));
  if (updated === null) return false;
  url[parts] = updated;
  return true;
}

class URL {
  constructor(input, base = undefined) {
    if (arguments.length < 1) throw missingArgs('url');
    input = usv(input);
    if (base !== undefined) base = usv(base);
    const record = op_url_parse(input, base);
    if (record === null) throw invalidUrl(input, base);
    Object.defineProperty(this, parts, { value: record, writable: true });
  }

  static canParse(input, base = undefined) {
    if (arguments.length < 1) throw missingArgs('url');
    return op_url_parse(usv(input), base === undefined ? undefined : usv(base), true);
  }

  static parse(input, base = undefined) {
    try {
      return new URL(input, base);
    } catch {
      return null;
    }
  }

  get href() {
    return this[parts][kHref];
  }

  set href(value) {
    value = usv(value);
    const record = op_url_parse(value);
    if (record === null) throw invalidUrl(value);
    this[parts] = record;
    refreshSearchParams(this);
  }

  get origin() {
    return op_url_origin(this[parts][kHref]);
  }

  get protocol() {
    const r = this[parts];
    return r[kHref].slice(0, r[kProtocolEnd]);
  }

  set protocol(value) {
    update(this, 'protocol', value);
  }

  get username() {
    const r = this[parts];
    return r[kProtocolEnd] + 2 < r[kUsernameEnd] ? r[kHref].slice(r[kProtocolEnd] + 2, r[kUsernameEnd]) : '';
  }

  set username(value) {
    update(this, 'username', value);
  }

  get password() {
    const r = this[parts];
    return r[kHostStart] > r[kUsernameEnd] ? r[kHref].slice(r[kUsernameEnd] + 1, r[kHostStart]) : '';
  }

  set password(value) {
    update(this, 'password', value);
  }

  get host() {
    const r = this[parts];
    const href = r[kHref];
    const start = href.charCodeAt(r[kHostStart]) === 0x40 ? r[kHostStart] + 1 : r[kHostStart];
    return start >= r[kHostEnd] ? '' : href.slice(start, r[kPathnameStart]);
  }

  set host(value) {
    update(this, 'host', value);
  }

  get hostname() {
    const r = this[parts];
    const href = r[kHref];
    const start = href.charCodeAt(r[kHostStart]) === 0x40 ? r[kHostStart] + 1 : r[kHostStart];
    return start >= r[kHostEnd] ? '' : href.slice(start, r[kHostEnd]);
  }

  set hostname(value) {
    update(this, 'hostname', value);
  }

  get port() {
    const port = this[parts][kPort];
    return port === -1 ? '' : String(port);
  }

  set port(value) {
    update(this, 'port', value);
  }

  get pathname() {
    const r = this[parts];
    const end = r[kSearchStart] !== -1 ? r[kSearchStart] : r[kHashStart] !== -1 ? r[kHashStart] : r[kHref].length;
    return r[kHref].slice(r[kPathnameStart], end);
  }

  set pathname(value) {
    update(this, 'pathname', value);
  }

  get search() {
    const r = this[parts];
    if (r[kSearchStart] === -1) return '';
    const end = r[kHashStart] !== -1 ? r[kHashStart] : r[kHref].length;
    return end - r[kSearchStart] <= 1 ? '' : r[kHref].slice(r[kSearchStart], end);
  }

  set search(value) {
    if (update(this, 'search', value)) refreshSearchParams(this);
  }

  get searchParams() {
    let params = this[kSearchParams];
    if (params === undefined) {
      params = new URLSearchParams(this.search);
      params._url = this;
      Object.defineProperty(this, kSearchParams, { value: params });
    }
    return params;
  }

  get hash() {
    const r = this[parts];
    const start = r[kHashStart];
    return start === -1 || r[kHref].length - start <= 1 ? '' : r[kHref].slice(start);
  }

  set hash(value) {
    update(this, 'hash', value);
  }

  toString() {
    return this[parts][kHref];
  }

  toJSON() {
    return this[parts][kHref];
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
  } else if (url instanceof URL) {
    href = url.href;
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
  internal.errors.validateString(path, 'path');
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

// The object url.parse returns, with its fields in Node's order.
function Url() {
  this.protocol = null;
  this.slashes = null;
  this.auth = null;
  this.host = null;
  this.port = null;
  this.hostname = null;
  this.hash = null;
  this.search = null;
  this.query = null;
  this.pathname = null;
  this.path = null;
  this.href = null;
}

let warnInvalidPort = true;

// The same object in one step (a literal is quicker to build than twelve assignments).
function newUrl() {
  return {
    __proto__: Url.prototype,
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
    href: null,
  };
}

const kProtocolRe = /^[a-z0-9.+-]+:/i;
const kPortRe = /:[0-9]*$/;
const kHostRe = /^\/\/[^@/]+@[^@/]+/;
const kSimplePathRe = /^(\/\/?(?!\/)[^?\s]*)(\?[^\s]*)?$/;
const kHostlessProtocols = new Set(['javascript', 'javascript:']);
const kSlashedProtocols = new Set(['http', 'http:', 'https', 'https:', 'ftp', 'ftp:', 'gopher', 'gopher:',
                                   'file', 'file:', 'ws', 'ws:', 'wss', 'wss:']);
const kQueryOrHashRe = /[?#]/;
const kHostEndRe = /[#/?]/;
// Characters never allowed in a host name; before the last "@" they belong to the auth part instead.
const kNonHostRe = /[\t\n\r "%';<>\\^`{|}]/g;
const kHostnameEndRe = /[/\\#?:]/;
// Characters that must not reach a host after IDNA conversion; IPv6 literals may hold "[", "]" and ":".
const kForbiddenHostRe = /[\0\t\n\r #%/:<>?@[\\\]^|]/;
const kForbiddenIPv6HostRe = /[\0\t\n\r #%/<>?@\\^|]/;

// Characters escaped in the path, query and fragment of a legacy URL.
const kAutoEscapeRe = /[\t\n\r "'<>\\^`{|}]/;
const kAutoEscape = new Uint8Array(128);
for (const c of '\t\n\r "\'<>\\^`{|}') kAutoEscape[c.charCodeAt(0)] = 1;

function autoEscape(rest) {
  if (!kAutoEscapeRe.test(rest)) return rest;
  let out = '';
  let last = 0;
  for (let i = 0; i < rest.length; i++) {
    const c = rest.charCodeAt(i);
    if (c >= 128 || kAutoEscape[c] === 0) continue;
    out += rest.slice(last, i) + kHexByte[c];
    last = i + 1;
  }
  return last === 0 ? rest : out + rest.slice(last);
}

function isLegacySpace(c) {
  return c === 0x20 || c === 0x09 || c === 0x0a || c === 0x0d || c === 0x0c || c === 0xa0 || c === 0xfeff;
}

// Node's legacy parser, step by step: surrounding white space goes, backslashes before the query become
// slashes, the host ends at the first character that cannot be in one, and the auth part runs to the last "@"
// before it, so the host is the one a WHATWG parser reads for the same text. Linear in the length of the input.
function parse(urlStr, parseQueryString = false, slashesDenoteHost = false) {
  if (urlStr !== null && typeof urlStr === 'object' && urlStr.constructor === Url) return urlStr;
  internal.errors.validateString(urlStr, 'url');
  const result = newUrl();
  const url = urlStr;

  // Surrounding white space goes; backslashes before the first "?" or "#" become slashes.
  let start = 0;
  let end = url.length;
  while (start < end && isLegacySpace(url.charCodeAt(start))) start++;
  while (end > start && isLegacySpace(url.charCodeAt(end - 1))) end--;
  let rest = start === 0 && end === url.length ? url : url.slice(start, end);
  let split = rest.search(kQueryOrHashRe);
  if (split === -1) split = rest.length;
  const hasHash = rest.includes('#');
  const hasAt = rest.lastIndexOf('@', split - 1) !== -1;
  if (rest.lastIndexOf('\\', split - 1) !== -1) rest = rest.slice(0, split).replaceAll('\\', '/') + rest.slice(split);

  if (!slashesDenoteHost && !hasHash && !hasAt) {
    const simple = kSimplePathRe.exec(rest);
    if (simple !== null) {
      result.path = rest;
      result.href = rest;
      result.pathname = simple[1];
      if (simple[2]) {
        result.search = simple[2];
        result.query = parseQueryString ? querystring().parse(result.search.slice(1)) : result.search.slice(1);
      } else if (parseQueryString) {
        result.search = null;
        result.query = { __proto__: null };
      }
      return result;
    }
  }

  let proto = kProtocolRe.exec(rest);
  let lowerProto;
  if (proto !== null) {
    proto = proto[0];
    lowerProto = proto.toLowerCase();
    result.protocol = lowerProto;
    rest = rest.slice(proto.length);
  }

  let slashes;
  if (slashesDenoteHost || proto || kHostRe.test(rest)) {
    slashes = rest.charCodeAt(0) === 0x2f && rest.charCodeAt(1) === 0x2f;
    if (slashes && !(proto && kHostlessProtocols.has(lowerProto))) {
      rest = rest.slice(2);
      result.slashes = true;
    }
  }

  if (!kHostlessProtocols.has(lowerProto) && (slashes || (proto && !kSlashedProtocols.has(proto)))) {
    // The first "/", "?" or "#" ends the host; characters never allowed in a host end it too, unless an "@"
    // follows them (before the end), in which case they belong to the auth part: http://a@b@c/ has auth a@b.
    const hostEnd = rest.search(kHostEndRe);
    const region = hostEnd === -1 ? rest : rest.slice(0, hostEnd);
    const atSign = region.lastIndexOf('@');
    kNonHostRe.lastIndex = atSign + 1;
    const bad = kNonHostRe.exec(region);
    const nonHost = bad !== null ? bad.index : hostEnd;
    let hostStart = 0;
    if (atSign !== -1) {
      result.auth = decodeURIComponent(rest.slice(0, atSign));
      hostStart = atSign + 1;
    }
    if (nonHost === -1) {
      result.host = rest.slice(hostStart);
      rest = '';
    } else {
      result.host = rest.slice(hostStart, nonHost);
      rest = rest.slice(nonHost);
    }

    let host = result.host;
    const port = kPortRe.exec(host);
    if (port !== null) {
      if (port[0] !== ':') result.port = port[0].slice(1);
      host = host.slice(0, host.length - port[0].length);
    }
    if (host) result.hostname = host;
    if (typeof result.hostname !== 'string') result.hostname = '';

    const hostname = result.hostname;
    const ipv6 = hostname.startsWith('[') && hostname.endsWith(']');
    if (!ipv6) {
      // A "/", "\", "#", "?" or ":" left in the host name starts the path.
      const i = hostname.search(kHostnameEndRe);
      if (i !== -1 && hostname.charCodeAt(i) === 0x3a && warnInvalidPort) {
        // A ":" left here is a port that is not a number: still parsed, but reported once, as Node does.
        warnInvalidPort = false;
        process.emitWarning(`The URL ${url} is invalid. Future versions of Node.js will throw an error.`,
                            'DeprecationWarning', 'DEP0170');
      }
      if (i !== -1) {
        result.hostname = hostname.slice(0, i);
        rest = `/${hostname.slice(i)}${rest}`;
      }
    }
    result.hostname = result.hostname.length > 255 ? '' : result.hostname.toLowerCase();
    if (result.hostname !== '') {
      if (ipv6) {
        if (kForbiddenIPv6HostRe.test(result.hostname)) throw invalidUrl(url);
      } else {
        // IDNA conversion; a name it rejects, or one that would smuggle in a delimiter, is an invalid URL.
        result.hostname = op_url_domain(usv(result.hostname), 2);
        if (result.hostname === '' || kForbiddenHostRe.test(result.hostname)) throw invalidUrl(url);
      }
    }
    result.host = result.hostname + (result.port ? `:${result.port}` : '');
    if (ipv6) {
      result.hostname = result.hostname.slice(1, -1);
      if (rest[0] !== '/') rest = `/${rest}`;
    }
  }

  if (!kHostlessProtocols.has(lowerProto)) rest = autoEscape(rest);

  const hashIdx = rest.indexOf('#');
  if (hashIdx !== -1) result.hash = rest.slice(hashIdx);
  let questionIdx = rest.indexOf('?');
  if (hashIdx !== -1 && questionIdx > hashIdx) questionIdx = -1;
  if (questionIdx !== -1) {
    if (hashIdx === -1) {
      result.search = rest.slice(questionIdx);
      result.query = rest.slice(questionIdx + 1);
    } else {
      result.search = rest.slice(questionIdx, hashIdx);
      result.query = rest.slice(questionIdx + 1, hashIdx);
    }
    if (parseQueryString) result.query = querystring().parse(result.query);
  } else if (parseQueryString) {
    result.search = null;
    result.query = { __proto__: null };
  }

  const firstIdx = questionIdx !== -1 && (hashIdx === -1 || questionIdx < hashIdx) ? questionIdx : hashIdx;
  if (firstIdx === -1) {
    if (rest.length > 0) result.pathname = rest;
  } else if (firstIdx > 0) {
    result.pathname = rest.slice(0, firstIdx);
  }
  if (kSlashedProtocols.has(lowerProto) && result.hostname && !result.pathname) result.pathname = '/';
  if (result.pathname || result.search) result.path = (result.pathname || '') + (result.search || '');
  result.href = format(result);
  return result;
}

// url.format: a URL object gives its href; anything else is formatted the way Node formats a legacy url.parse
// result (a string is parsed first).
function format(urlObject) {
  if (typeof urlObject === 'string') return parse(urlObject).href;
  if (urlObject === null || (typeof urlObject !== 'object' && typeof urlObject !== 'function')) {
    throw internal.errors.invalidArgType('urlObject', 'one of type object or string', urlObject);
  }
  if (urlObject instanceof URL) return urlObject.href;
  return formatLegacy(urlObject);
}

function formatLegacy(u) {
  let auth = u.auth || '';
  if (auth) auth = `${encodeURIComponent(auth).replace(/%3A/gi, ':')}@`;
  let protocol = u.protocol || '';
  let pathname = u.pathname || '';
  let hash = u.hash || '';
  let host = '';
  if (u.host) {
    host = auth + u.host;
  } else if (u.hostname) {
    const hostname = String(u.hostname);
    const bracket = hostname.includes(':') && !(hostname.startsWith('[') && hostname.endsWith(']'));
    host = auth + (bracket ? `[${hostname}]` : hostname);
    if (u.port) host += `:${u.port}`;
  }
  let query = '';
  if (u.query !== null && typeof u.query === 'object') query = querystring().stringify(u.query);
  let search = u.search || (query && `?${query}`) || '';
  if (protocol && !protocol.endsWith(':')) protocol += ':';
  pathname = String(pathname);
  if (pathname.includes('#')) pathname = pathname.replaceAll('#', '%23');
  if (pathname.includes('?')) pathname = pathname.replaceAll('?', '%3F');
  // Only the slashed protocols get "//", others only when they had it to begin with.
  if (u.slashes || kSlashedProtocols.has(protocol)) {
    if (u.slashes || host) {
      if (pathname && pathname[0] !== '/') pathname = `/${pathname}`;
      host = `//${host}`;
    } else if (protocol.startsWith('file')) {
      host = '//';
    }
  }
  search = String(search);
  if (search.includes('#')) search = search.replaceAll('#', '%23');
  hash = String(hash);
  if (hash && hash[0] !== '#') hash = `#${hash}`;
  if (search && search[0] !== '?') search = `?${search}`;
  return protocol + host + pathname + search + hash;
}

// url.resolve: Node's legacy resolution, on url.parse results (slashes denote a host in both texts). Relative
// and path-absolute references stay so: url.resolve('/a', '/b') is "/b", url.resolve('a/b', '../../c') "../c".
function resolve(from, to) {
  return formatLegacy(resolveObject(parse(from, false, true), parse(to, false, true)));
}

function copyInto(target, source, skip) {
  for (const key of Object.keys(source)) if (key !== skip) target[key] = source[key];
}

function resolveObject(base, relative) {
  const result = newUrl();
  copyInto(result, base);
  // The fragment always comes from the reference, even an empty one.
  result.hash = relative.hash;
  if (relative.href === '') {
    result.href = formatLegacy(result);
    return result;
  }

  // "//host/path" keeps only the protocol.
  if (relative.slashes && !relative.protocol) {
    copyInto(result, relative, 'protocol');
    if (kSlashedProtocols.has(result.protocol) && result.hostname && !result.pathname) {
      result.path = result.pathname = '/';
    }
    result.href = formatLegacy(result);
    return result;
  }

  if (relative.protocol && relative.protocol !== result.protocol) {
    // Another protocol: an unslashed one replaces everything; a slashed one needs a host, taken from the
    // first path segment when the reference has none (except for file:, which is hostless).
    if (!kSlashedProtocols.has(relative.protocol)) {
      copyInto(result, relative);
      result.href = formatLegacy(result);
      return result;
    }
    result.protocol = relative.protocol;
    const isFile = relative.protocol === 'file' || relative.protocol === 'file:';
    if (!relative.host && !isFile && !kHostlessProtocols.has(relative.protocol)) {
      const relPath = (relative.pathname || '').split('/');
      while (relPath.length && !(relative.host = relPath.shift()));
      if (!relative.host) relative.host = '';
      if (!relative.hostname) relative.hostname = '';
      if (relPath[0] !== '') relPath.unshift('');
      if (relPath.length < 2) relPath.unshift('');
      result.pathname = relPath.join('/');
    } else {
      result.pathname = relative.pathname;
    }
    result.search = relative.search;
    result.query = relative.query;
    result.host = relative.host || '';
    result.auth = relative.auth;
    result.hostname = relative.hostname || relative.host;
    result.port = relative.port;
    if (result.pathname || result.search) result.path = (result.pathname || '') + (result.search || '');
    result.slashes = result.slashes || relative.slashes;
    result.href = formatLegacy(result);
    return result;
  }

  const isSourceAbs = result.pathname && result.pathname.charAt(0) === '/';
  const isRelAbs = relative.host || (relative.pathname && relative.pathname.charAt(0) === '/');
  let mustEndAbs = isRelAbs || isSourceAbs || (result.host && relative.pathname);
  const removeAllDots = mustEndAbs;
  let srcPath = (result.pathname && result.pathname.split('/')) || [];
  const relPath = (relative.pathname && relative.pathname.split('/')) || [];
  const noLeadingSlashes = result.protocol && !kSlashedProtocols.has(result.protocol);

  // Without slashes, ".." may climb into the host, so the host becomes the first path segment for now.
  if (noLeadingSlashes) {
    result.hostname = '';
    result.port = null;
    if (result.host) {
      if (srcPath[0] === '') srcPath[0] = result.host;
      else srcPath.unshift(result.host);
    }
    result.host = '';
    if (relative.protocol) {
      relative.hostname = null;
      relative.port = null;
      if (relative.host) {
        if (relPath[0] === '') relPath[0] = relative.host;
        else relPath.unshift(relative.host);
      }
      relative.host = null;
    }
    mustEndAbs = mustEndAbs && (relPath[0] === '' || srcPath[0] === '');
  }

  if (isRelAbs) {
    if (relative.host || relative.host === '') {
      if (result.host !== relative.host) result.auth = null;
      result.host = relative.host;
      result.port = relative.port;
    }
    if (relative.hostname || relative.hostname === '') {
      if (result.hostname !== relative.hostname) result.auth = null;
      result.hostname = relative.hostname;
    }
    result.search = relative.search;
    result.query = relative.query;
    srcPath = relPath;
  } else if (relPath.length) {
    srcPath.pop();
    srcPath = srcPath.concat(relPath);
    result.search = relative.search;
    result.query = relative.query;
  } else if (relative.search !== null && relative.search !== undefined) {
    if (noLeadingSlashes) {
      result.hostname = result.host = srcPath.shift();
      const authInHost = result.host && result.host.indexOf('@') > 0 && result.host.split('@');
      if (authInHost) {
        result.auth = authInHost.shift();
        result.host = result.hostname = authInHost.shift();
      }
    }
    result.search = relative.search;
    result.query = relative.query;
    if (result.pathname !== null || result.search !== null) {
      result.path = (result.pathname ? result.pathname : '') + (result.search ? result.search : '');
    }
    result.href = formatLegacy(result);
    return result;
  }

  if (!srcPath.length) {
    result.pathname = null;
    result.path = result.search ? `/${result.search}` : null;
    result.href = formatLegacy(result);
    return result;
  }

  // A path ending in "." or ".." gets a trailing slash; one ending in anything else does not.
  let last = srcPath.slice(-1)[0];
  const hasTrailingSlash =
    ((result.host || relative.host || srcPath.length > 1) && (last === '.' || last === '..')) || last === '';

  // Single dots go, double dots take their parent with them; `up` counts those that climb above the root.
  let up = 0;
  for (let i = srcPath.length - 1; i >= 0; i--) {
    last = srcPath[i];
    if (last === '.') {
      srcPath.splice(i, 1);
    } else if (last === '..') {
      srcPath.splice(i, 1);
      up++;
    } else if (up) {
      srcPath.splice(i, 1);
      up--;
    }
  }
  if (!mustEndAbs && !removeAllDots) {
    while (up--) srcPath.unshift('..');
  }
  if (mustEndAbs && srcPath[0] !== '' && (!srcPath[0] || srcPath[0].charAt(0) !== '/')) srcPath.unshift('');
  if (hasTrailingSlash && srcPath.join('/').slice(-1) !== '/') srcPath.push('');

  const isAbsolute = srcPath[0] === '' || (srcPath[0] && srcPath[0].charAt(0) === '/');
  if (noLeadingSlashes) {
    result.hostname = result.host = isAbsolute ? '' : srcPath.length ? srcPath.shift() : '';
    const authInHost = result.host && result.host.indexOf('@') > 0 ? result.host.split('@') : false;
    if (authInHost) {
      result.auth = authInHost.shift();
      result.host = result.hostname = authInHost.shift();
    }
  }
  mustEndAbs = mustEndAbs || (result.host && srcPath.length);
  if (mustEndAbs && !isAbsolute) srcPath.unshift('');
  if (srcPath.length > 0) {
    result.pathname = srcPath.join('/');
  } else {
    result.pathname = null;
    result.path = null;
  }
  if (result.pathname !== null || result.search !== null) {
    result.path = (result.pathname ? result.pathname : '') + (result.search ? result.search : '');
  }
  result.auth = relative.auth || result.auth;
  result.slashes = result.slashes || relative.slashes;
  result.href = formatLegacy(result);
  return result;
}

// url.resolveObject: the resolution as a url.parse result; a missing source gives the reference back.
function urlResolveObject(source, relative) {
  if (!source) return relative;
  const rel = typeof relative === 'string' ? parse(relative, false, true) : relative;
  return resolveObject(parse(source, false, true), rel);
}

Url.prototype.parse = function parseInto(urlStr, parseQueryString, slashesDenoteHost) {
  Object.assign(this, parse(urlStr, parseQueryString, slashesDenoteHost));
  return this;
};
Url.prototype.format = function formatThis() {
  return formatLegacy(this);
};
Url.prototype.resolve = function resolveThis(relative) {
  return formatLegacy(this.resolveObject(relative));
};
Url.prototype.resolveObject = function resolveObjectThis(relative) {
  return resolveObject(this, typeof relative === 'string' ? parse(relative, false, true) : relative);
};

// The options http.request takes, from a URL object (and whatever the caller added to it).
function urlToHttpOptions(url) {
  const { hostname, pathname, port, username, password, search } = url;
  const options = {
    __proto__: null,
    ...url,
    protocol: url.protocol,
    hostname: hostname && hostname[0] === '[' ? hostname.slice(1, -1) : hostname,
    hash: url.hash,
    search,
    pathname,
    path: `${pathname || ''}${search || ''}`,
    href: url.href,
  };
  if (port !== '') options.port = Number(port);
  if (username || password) options.auth = `${decodeURIComponent(username)}:${decodeURIComponent(password)}`;
  return options;
}

module.exports = {
  Url,
  parse,
  resolve,
  resolveObject: urlResolveObject,
  format,
  URL,
  URLSearchParams,
  domainToASCII,
  domainToUnicode,
  pathToFileURL,
  fileURLToPath,
  urlToHttpOptions,
};
