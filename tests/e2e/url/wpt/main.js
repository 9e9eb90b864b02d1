'use strict';
// Walks the web-platform-tests URL data (see SOURCE.md): URL parsing, the setters, and host conversion.
// node-differs: node 20's URL parser is an older release of the same library: it leaves "^" unencoded in paths, keeps an opaque path's trailing spaces as they are, and its IDNA tables map and reject differently (75 IdnaTestV2 cases); the expected summary is the data's own verdict, with the differences listed in exceptions.js
// Prints a summary per file, then every failure that exceptions.js does not explain, then every listed exception that passes now.
const fs = require('fs');
const path = require('path');
const exceptions = require('./exceptions.js');

const read = (name) => JSON.parse(fs.readFileSync(path.join(__dirname, name), 'utf8'));
const show = (value) => JSON.stringify(value);
const unexpected = [];
const stale = [];

function exceptionTable(groups) {
  const table = new Map();
  for (const group of groups) {
    for (const c of group.cases) table.set(show(c), { group, seen: false });
  }
  return table;
}

// Records one case's outcome against the exception table; returns the group of a listed failure.
function settle(table, file, key, problem) {
  const entry = table.get(show(key));
  if (entry !== undefined) entry.seen = true;
  if (problem === null) {
    if (entry !== undefined) stale.push(`${file} ${show(key)}`);
    return null;
  }
  if (entry === undefined) {
    unexpected.push(`${file} ${show(key)}: ${problem}`);
    return null;
  }
  return entry.group;
}

// Listed cases that the data does not hold at all.
function unmatched(table, file) {
  for (const [key, entry] of table) if (!entry.seen) stale.push(`${file} ${key} (no such case)`);
}

function summary(file, total, passed, groupCounts, note = '') {
  const excused = [...groupCounts.values()].reduce((a, b) => a + b, 0);
  console.log(`${file}: ${total} cases, ${passed} pass${note}, ${excused} expected exceptions`);
  for (const [reason, count] of groupCounts) console.log(`  ${count} ${reason}`);
}

function count(map, reason) {
  map.set(reason, (map.get(reason) || 0) + 1);
}

const kFields = ['href', 'origin', 'protocol', 'username', 'password', 'host', 'hostname', 'port', 'pathname',
                 'search', 'hash'];

// urltestdata.json: parse input against base; either it fails as expected or every listed field matches.
{
  const table = exceptionTable(exceptions.url);
  const groups = new Map(exceptions.url.map((g) => [g.reason, 0]));
  let total = 0;
  let passed = 0;
  for (const t of read('urltestdata.json')) {
    if (typeof t === 'string') continue;
    total++;
    let problem = null;
    let url = null;
    try {
      url = t.base === null ? new URL(t.input) : new URL(t.input, t.base);
    } catch (err) {
      if (!t.failure) problem = `threw ${err.code}`;
    }
    if (url !== null) {
      if (t.failure) {
        problem = `accepted as ${show(url.href)}`;
      } else {
        const wrong = kFields.filter((f) => f in t && url[f] !== t[f]);
        if (wrong.length > 0) problem = wrong.map((f) => `${f} ${show(url[f])}, expected ${show(t[f])}`).join('; ');
      }
    }
    const group = settle(table, 'urltestdata.json', [t.input, t.base], problem);
    if (problem === null) passed++;
    else if (group !== null) count(groups, group.reason);
  }
  unmatched(table, 'urltestdata.json');
  summary('urltestdata.json', total, passed, groups);
}

// setters_tests.json: set one attribute, then compare the listed attributes. A setter may reject a value
// by throwing; that passes when it leaves the expected state.
{
  const table = exceptionTable(exceptions.setters);
  const groups = new Map(exceptions.setters.map((g) => [g.reason, 0]));
  const data = read('setters_tests.json');
  let total = 0;
  let passed = 0;
  let byThrowing = 0;
  for (const attr of Object.keys(data)) {
    if (attr === 'comment') continue;
    for (const t of data[attr]) {
      total++;
      const url = new URL(t.href);
      let threw = false;
      try {
        url[attr] = t.new_value;
      } catch (err) {
        if (err.code !== 'ERR_INVALID_URL') throw err;
        threw = true;
      }
      const wrong = Object.keys(t.expected).filter((f) => url[f] !== t.expected[f]);
      const problem = wrong.length === 0
        ? null
        : (threw ? 'threw; ' : '') + wrong.map((f) => `${f} ${show(url[f])}, expected ${show(t.expected[f])}`).join('; ');
      const group = settle(table, 'setters_tests.json', [attr, t.href, t.new_value], problem);
      if (problem === null) {
        passed++;
        if (threw) byThrowing++;
      } else if (group !== null) {
        count(groups, group.reason);
      }
    }
  }
  unmatched(table, 'setters_tests.json');
  summary('setters_tests.json', total, passed, groups, ` (${byThrowing} by throwing)`);
}

// toascii.json and IdnaTestV2.json: each input as the host of https://INPUT/x; a null output expects a
// rejection.
{
  const table = exceptionTable(exceptions.hosts);
  for (const file of ['toascii.json', 'IdnaTestV2.json']) {
    const groups = new Map(exceptions.hosts.map((g) => [g.reason, 0]));
    let total = 0;
    let passed = 0;
    for (const t of read(file)) {
      if (typeof t === 'string' || t.input === '') continue;
      total++;
      let url = null;
      try {
        url = new URL(`https://${t.input}/x`);
      } catch {}
      let problem = null;
      if (t.output === null) {
        if (url !== null) problem = `accepted as ${show(url.host)}`;
      } else if (url === null) {
        problem = `threw, expected ${show(t.output)}`;
      } else if (url.host !== t.output || url.pathname !== '/x') {
        problem = `host ${show(url.host)}, expected ${show(t.output)}`;
      }
      const group = settle(table, file, [file, t.input], problem);
      if (problem === null) passed++;
      else if (group !== null) count(groups, group.reason);
    }
    summary(file, total, passed, groups);
  }
  for (const [key, entry] of table) if (!entry.seen) stale.push(`hosts ${key} (no such case)`);
}

console.log(`unexpected failures: ${unexpected.length}`);
for (const line of unexpected) console.log(`  FAIL ${line}`);
console.log(`listed exceptions that pass now: ${stale.length}`);
for (const line of stale) console.log(`  PASSES ${line}`);
