'use strict';
// perf_hooks: the performance timeline (marks, measures, observers), timerify, event loop utilization and
// delay histograms. performance.now() counts milliseconds from the start of the process.

const { op_hrtime } = internal.ops;
const { validateFunction, validateString, validateObject } = internal.errors;

function now() {
  const [s, ns] = op_hrtime();
  return s * 1e3 + ns / 1e6;
}

const timeOrigin = Date.now() - now();

const kEntryTypes = ['function', 'gc', 'mark', 'measure'];
let creatingEntry = false;

function newEntry(name, type, start, duration, detail) {
  creatingEntry = true;
  try {
    return new PerformanceEntry(name, type, start, duration, detail);
  } finally {
    creatingEntry = false;
  }
}

class PerformanceEntry {
  #name;
  #type;
  #start;
  #duration;
  #detail;

  constructor(name, type, start, duration, detail) {
    if (!creatingEntry && new.target === PerformanceEntry) {
      throw internal.errors.codeError(TypeError, 'ERR_ILLEGAL_CONSTRUCTOR', 'Illegal constructor');
    }
    this.#name = name;
    this.#type = type;
    this.#start = start;
    this.#duration = duration;
    this.#detail = detail;
  }

  get name() { return this.#name; }
  get entryType() { return this.#type; }
  get startTime() { return this.#start; }
  get duration() { return this.#duration; }
  get detail() { return this.#detail; }

  toJSON() {
    return { name: this.#name, entryType: this.#type, startTime: this.#start, duration: this.#duration,
      detail: this.#detail };
  }
}

class PerformanceMark extends PerformanceEntry {
  constructor(name, options) {
    name = String(name);
    if (options !== undefined) validateObject(options, 'options');
    const start = options && options.startTime !== undefined ? options.startTime : now();
    if (typeof start !== 'number') throw internal.errors.invalidArgType('options.startTime', 'of type number', start);
    if (start < 0) {
      throw internal.errors.codeError(TypeError, 'ERR_PERFORMANCE_INVALID_TIMESTAMP',
                                      `${start} is not a valid timestamp`);
    }
    const detail = options && options.detail !== undefined ? structuredClone(options.detail) : null;
    super(name, 'mark', start, 0, detail);
  }
}

class PerformanceMeasure extends PerformanceEntry {}

// The buffered timeline: marks and measures until cleared, function entries when observed.
const buffer = { mark: [], measure: [] };
const observers = new Set();
const pendingObservers = new Set();

function enqueue(entry) {
  for (const observer of observers) observer._enqueue(entry);
}

function markTime(name, which) {
  if (name === undefined) return which === 'start' ? 0 : now();
  if (typeof name === 'number') {
    if (name < 0) {
      throw internal.errors.codeError(TypeError, 'ERR_PERFORMANCE_INVALID_TIMESTAMP',
                                      `${name} is not a valid timestamp`);
    }
    return name;
  }
  for (let i = buffer.mark.length - 1; i >= 0; i--) {
    if (buffer.mark[i].name === name) return buffer.mark[i].startTime;
  }
  throw new DOMException(`The "${name}" performance mark has not been set`, 'SyntaxError');
}

function mark(name, options) {
  const entry = new PerformanceMark(name, options);
  buffer.mark.push(entry);
  enqueue(entry);
  return entry;
}

function measure(name, startOrOptions, endMark) {
  validateString(name, 'name');
  let start;
  let end;
  let detail = null;
  if (startOrOptions !== null && typeof startOrOptions === 'object') {
    const { start: s, end: e, duration, detail: d } = startOrOptions;
    if (d !== undefined) detail = structuredClone(d);
    if (s !== undefined) start = markTime(s, 'start');
    if (e !== undefined) end = markTime(e, 'end');
    if (duration !== undefined) {
      if (start === undefined && end !== undefined) start = end - duration;
      else end = (start === undefined ? 0 : start) + duration;
    }
    if (start === undefined) start = 0;
    if (end === undefined) end = now();
  } else {
    start = markTime(startOrOptions, 'start');
    end = markTime(endMark, 'end');
  }
  const entry = new PerformanceMeasure(name, 'measure', start, end - start, detail);
  buffer.measure.push(entry);
  enqueue(entry);
  return entry;
}

function clearKind(kind, name) {
  if (name === undefined) buffer[kind] = [];
  else buffer[kind] = buffer[kind].filter((entry) => entry.name !== name);
}

function sortByStart(list) {
  return list.sort((a, b) => a.startTime - b.startTime);
}

function timerify(fn, options) {
  validateFunction(fn, 'fn');
  if (options !== undefined) validateObject(options, 'options');
  function timerified(...args) {
    const start = now();
    const result = new.target ? Reflect.construct(fn, args, fn) : Reflect.apply(fn, this, args);
    const finish = () => {
      const entry = newEntry(fn.name, 'function', start, now() - start, args);
      enqueue(entry);
    };
    if (result !== null && typeof result === 'object' && typeof result.finally === 'function') {
      return result.finally(finish);
    }
    finish();
    return result;
  }
  Object.defineProperties(timerified, {
    length: { value: fn.length, configurable: true },
    name: { value: `timerified ${fn.name}`, configurable: true },
  });
  return timerified;
}

// Event loop utilization: the time the loop was idle is not measured separately, so all time since the
// start counts as active.
function eventLoopUtilization(first, second) {
  const active = now();
  const current = { idle: 0, active, utilization: active > 0 ? 1 : 0 };
  if (first === undefined) return current;
  const base = second === undefined ? current : second;
  const activeDelta = base.active - first.active;
  const idleDelta = base.idle - first.idle;
  const total = activeDelta + idleDelta;
  return { idle: idleDelta, active: activeDelta, utilization: total > 0 ? activeDelta / total : 0 };
}

class Performance extends require('_web').EventTarget {
  constructor() {
    if (arguments[0] !== kCreate) throw internal.errors.codeError(TypeError, 'ERR_ILLEGAL_CONSTRUCTOR', 'Illegal constructor');
    super();
  }

  get timeOrigin() {
    return timeOrigin;
  }

  get nodeTiming() {
    return { name: 'node', entryType: 'node', startTime: 0, duration: now() };
  }

  now() {
    return now();
  }

  mark(name, options) {
    return mark(name, options);
  }

  measure(name, startOrOptions, endMark) {
    return measure(name, startOrOptions, endMark);
  }

  clearMarks(name) {
    clearKind('mark', name === undefined ? undefined : String(name));
  }

  clearMeasures(name) {
    clearKind('measure', name === undefined ? undefined : String(name));
  }

  clearResourceTimings() {}

  getEntries() {
    return sortByStart([...buffer.mark, ...buffer.measure]);
  }

  getEntriesByName(name, type) {
    name = String(name);
    return this.getEntries().filter((entry) => entry.name === name && (type === undefined || entry.entryType === type));
  }

  getEntriesByType(type) {
    type = String(type);
    return type === 'mark' || type === 'measure' ? sortByStart([...buffer[type]]) : [];
  }

  setResourceTimingBufferSize() {}

  timerify(fn, options) {
    return timerify(fn, options);
  }

  eventLoopUtilization(first, second) {
    return eventLoopUtilization(first, second);
  }

  toJSON() {
    return { nodeTiming: this.nodeTiming, timeOrigin, eventLoopUtilization: eventLoopUtilization() };
  }

  get [Symbol.toStringTag]() {
    return 'Performance';
  }
}

const kCreate = Symbol('create');
const performance = new Performance(kCreate);

class PerformanceObserverEntryList {
  #entries;

  constructor(entries) {
    this.#entries = sortByStart(entries);
  }

  getEntries() {
    return [...this.#entries];
  }

  getEntriesByType(type) {
    return this.#entries.filter((entry) => entry.entryType === String(type));
  }

  getEntriesByName(name, type) {
    return this.#entries.filter((entry) => entry.name === String(name) && (type === undefined || entry.entryType === type));
  }
}

class PerformanceObserver {
  #callback;
  #types = new Set();
  #queue = [];

  constructor(callback) {
    validateFunction(callback, 'callback');
    this.#callback = callback;
  }

  static get supportedEntryTypes() {
    return [...kEntryTypes];
  }

  observe(options = {}) {
    validateObject(options, 'options');
    const { entryTypes, type, buffered } = options;
    if (entryTypes !== undefined && type !== undefined) {
      throw internal.errors.codeError(TypeError, 'ERR_INVALID_ARG_VALUE',
                                      "The property 'options.entryTypes' can not be used with 'options.type'");
    }
    if (entryTypes === undefined && type === undefined) {
      throw internal.errors.codeError(TypeError, 'ERR_MISSING_ARGS', 'The "options.entryTypes" or "options.type" argument must be specified');
    }
    const list = entryTypes !== undefined ? entryTypes : [type];
    if (entryTypes !== undefined) this.#types.clear();
    for (const t of list) {
      if (kEntryTypes.includes(t)) this.#types.add(t);
    }
    if (this.#types.size === 0) return;
    observers.add(this);
    if (buffered && type !== undefined && (type === 'mark' || type === 'measure')) {
      for (const entry of buffer[type]) this._enqueue(entry);
    }
  }

  disconnect() {
    observers.delete(this);
    pendingObservers.delete(this);
    this.#queue = [];
  }

  takeRecords() {
    const list = this.#queue;
    this.#queue = [];
    return list;
  }

  _enqueue(entry) {
    if (!this.#types.has(entry.entryType)) return;
    this.#queue.push(entry);
    if (pendingObservers.has(this)) return;
    pendingObservers.add(this);
    setImmediate(() => {
      pendingObservers.delete(this);
      if (this.#queue.length === 0) return;
      const entries = this.takeRecords();
      this.#callback(new PerformanceObserverEntryList(entries), this);
    });
  }
}

// Histograms keep every recorded value (in nanoseconds) so that percentiles are exact.
class Histogram {
  #values = [];
  #sorted = true;
  #exceeds = 0;

  get count() { return this.#values.length; }
  get min() { return this.#values.length === 0 ? 9223372036854776000 : this.#sortedValues()[0]; }
  get max() { return this.#values.length === 0 ? 0 : this.#sortedValues()[this.#values.length - 1]; }
  get exceeds() { return this.#exceeds; }

  get mean() {
    if (this.#values.length === 0) return NaN;
    let sum = 0;
    for (const v of this.#values) sum += v;
    return sum / this.#values.length;
  }

  get stddev() {
    if (this.#values.length === 0) return NaN;
    const mean = this.mean;
    let sum = 0;
    for (const v of this.#values) sum += (v - mean) ** 2;
    return Math.sqrt(sum / this.#values.length);
  }

  get percentiles() {
    const out = new Map();
    if (this.#values.length === 0) {
      out.set(100, 0);
      return out;
    }
    for (const p of [0, 50, 75, 87.5, 93.75, 96.875, 98.4375, 99.21875, 100]) out.set(p, this.percentile(p || 0.0001));
    return out;
  }

  get countBigInt() { return BigInt(this.count); }
  get minBigInt() { return BigInt(this.min); }
  get maxBigInt() { return BigInt(this.max); }
  get exceedsBigInt() { return BigInt(this.#exceeds); }

  percentile(p) {
    if (typeof p !== 'number') throw internal.errors.invalidArgType('percentile', 'of type number', p);
    if (!(p > 0 && p <= 100)) throw internal.errors.outOfRange('percentile', '> 0 && <= 100', p);
    if (this.#values.length === 0) return 0;
    const sorted = this.#sortedValues();
    const index = Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1));
    return sorted[index];
  }

  percentileBigInt(p) {
    return BigInt(this.percentile(p));
  }

  reset() {
    this.#values = [];
    this.#exceeds = 0;
  }

  record(value) {
    if (typeof value === 'bigint') value = Number(value);
    if (typeof value !== 'number') throw internal.errors.invalidArgType('val', 'of type number or bigint', value);
    if (!(value >= 1)) throw internal.errors.outOfRange('val', '>= 1 && <= 9007199254740991', value);
    this.#values.push(Math.round(value));
    this.#sorted = false;
  }

  #last;
  recordDelta() {
    const t = now() * 1e6;
    if (this.#last !== undefined) this.record(Math.max(1, t - this.#last));
    this.#last = t;
  }

  add(other) {
    for (const v of other._values()) this.record(v);
  }

  _values() {
    return [...this.#values];
  }

  #sortedValues() {
    if (!this.#sorted) {
      this.#values.sort((a, b) => a - b);
      this.#sorted = true;
    }
    return this.#values;
  }

  toJSON() {
    return { count: this.count, min: this.min, max: this.max, mean: this.mean, exceeds: this.exceeds,
      stddev: this.stddev, percentiles: Object.fromEntries(this.percentiles) };
  }
}

// Samples the event loop every `resolution` milliseconds with an unreferenced timer; each sample records
// how late the timer fired.
class IntervalHistogram extends Histogram {
  #resolution;
  #timer = null;
  #expected = 0;

  constructor(resolution) {
    super();
    this.#resolution = resolution;
  }

  enable() {
    if (this.#timer !== null) return false;
    this.#expected = now() + this.#resolution;
    this.#timer = setInterval(() => {
      const t = now();
      this.record(Math.max(1, (t - this.#expected) * 1e6));
      this.#expected = t + this.#resolution;
    }, this.#resolution);
    this.#timer.unref();
    return true;
  }

  disable() {
    if (this.#timer === null) return false;
    clearInterval(this.#timer);
    this.#timer = null;
    return true;
  }
}

function monitorEventLoopDelay(options = {}) {
  validateObject(options, 'options');
  const { resolution = 10 } = options;
  if (typeof resolution !== 'number') throw internal.errors.invalidArgType('options.resolution', 'of type number', resolution);
  if (!(resolution > 0) || !Number.isSafeInteger(resolution)) {
    throw internal.errors.outOfRange('options.resolution', '> 0', resolution);
  }
  return new IntervalHistogram(resolution);
}

function createHistogram() {
  return new Histogram();
}

module.exports = {
  Performance,
  PerformanceEntry,
  PerformanceMark,
  PerformanceMeasure,
  PerformanceObserver,
  PerformanceObserverEntryList,
  PerformanceResourceTiming: class PerformanceResourceTiming extends PerformanceEntry {},
  monitorEventLoopDelay,
  createHistogram,
  performance,
  constants: {
    NODE_PERFORMANCE_GC_MAJOR: 4,
    NODE_PERFORMANCE_GC_MINOR: 1,
    NODE_PERFORMANCE_GC_INCREMENTAL: 8,
    NODE_PERFORMANCE_GC_WEAKCB: 16,
    NODE_PERFORMANCE_GC_FLAGS_NO: 0,
    NODE_PERFORMANCE_GC_FLAGS_CONSTRUCT_RETAINED: 2,
    NODE_PERFORMANCE_GC_FLAGS_FORCED: 4,
    NODE_PERFORMANCE_GC_FLAGS_SYNCHRONOUS_PHASE_PROCESSING: 8,
    NODE_PERFORMANCE_GC_FLAGS_ALL_AVAILABLE_GARBAGE: 16,
    NODE_PERFORMANCE_GC_FLAGS_ALL_EXTERNAL_MEMORY: 32,
    NODE_PERFORMANCE_GC_FLAGS_SCHEDULE_IDLE: 64,
  },
};
