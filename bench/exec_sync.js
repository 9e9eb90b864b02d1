'use strict';
// 50 (or argv[2]) calls of execSync('echo hi'); each runs through /bin/sh.
const { execSync } = require('child_process');
const n = Number(process.argv[2] || 50);
for (let i = 0; i < n; i++) {
  if (execSync('echo hi').toString() !== 'hi\n') throw new Error('unexpected output');
}
