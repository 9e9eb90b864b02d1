// An ES module main (package.json "type": "module") importing built-ins, CommonJS files, JSON and other ES
// modules, plus import.meta and createRequire.
import fs, { readFileSync } from 'node:fs';
import fsAgain from 'fs';
import { createRequire, builtinModules } from 'node:module';
import cjs, { named, counter } from './lib/cjs.cjs';
import data from './lib/data.json' with { type: 'json' };
import esm, { value, getValue } from './lib/esm.js';
import * as ns from './lib/esm.js';

const rel = (p) => p.split(import.meta.dirname).join('.');
const require = createRequire(import.meta.url);
console.log('fs:', fs === require('fs'), readFileSync === fs.readFileSync, fsAgain === fs);
console.log('cjs:', cjs === require('./lib/cjs.cjs'), named, counter, typeof cjs.bump);
cjs.bump();
console.log('snapshot vs live:', counter, cjs.counter);
console.log('json:', JSON.stringify(data));
console.log('esm:', esm, value, getValue(), Object.keys(ns).join(','));
console.log('modules:', builtinModules.includes('fs'), builtinModules.some((n) => n.startsWith('_')));
console.log('meta:', rel(import.meta.url.replace('file://', '')), rel(import.meta.filename), rel(import.meta.dirname));
console.log('resolve:', rel(import.meta.resolve('./lib/esm.js').replace('file://', '')), import.meta.resolve('fs'));
console.log('this:', this, typeof require, typeof module, typeof exports, typeof __filename);
// node-differs-line "modules:": by design zelk's builtinModules leaves out the underscore-named internal modules that node 20 still lists (_http_agent, _stream_readable, ...)
