// A main file with no "type" that holds import statements runs as an ES module.
import { basename } from 'node:path';
console.log(basename(import.meta.filename), typeof require, typeof module);
await null;
console.log('after top-level await');
