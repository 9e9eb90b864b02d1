// Requiring a tree of 200 small modules: writes the tree into a fresh temporary folder (each module
// requires up to three children and a shared JSON file, fan-out 3), then times one cold require of its
// root (module resolution, reading, compiling and running every file once), and a warm pass that
// requires every module again from the cache.
//   zelk bench/require_tree.js [count]      (default 200)
'use strict';
const fs = require('fs');

const count = Number(process.argv[2]) || 200;
const dir = fs.mkdtempSync(`${process.env.TMPDIR || '/tmp'}/require-tree-`);
fs.mkdirSync(`${dir}/node_modules/shared`, { recursive: true });
fs.writeFileSync(`${dir}/node_modules/shared/package.json`, '{ "name": "shared", "main": "lib/index.js" }');
fs.mkdirSync(`${dir}/node_modules/shared/lib`);
fs.writeFileSync(`${dir}/node_modules/shared/lib/index.js`, 'exports.tag = "shared";\n');
fs.writeFileSync(`${dir}/config.json`, '{ "factor": 3 }');
for (let i = 0; i < count; i++) {
  const sub = `${dir}/m${Math.floor(i / 20)}`;
  fs.mkdirSync(sub, { recursive: true });
  const kids = [1, 2, 3].map((k) => i * 3 + k).filter((k) => k < count);
  const lines = [
    "'use strict';",
    "const { factor } = require('../config.json');",
    "const { tag } = require('shared');",
    ...kids.map((k) => `const c${k} = require('../m${Math.floor(k / 20)}/mod${k}');`),
    `function value() { return ${i} * factor${kids.map((k) => ` + c${k}.value()`).join('')}; }`,
    'module.exports = { value, tag };',
  ];
  fs.writeFileSync(`${sub}/mod${i}.js`, lines.join('\n') + '\n');
}

const t0 = process.hrtime.bigint();
const root = require(`${dir}/m0/mod0`);
const t1 = process.hrtime.bigint();
let warm = 0;
for (let i = 0; i < count; i++) warm += require(`${dir}/m${Math.floor(i / 20)}/mod${i}`).tag.length;
const t2 = process.hrtime.bigint();
const ms = (a, b) => (Number(b - a) / 1e6).toFixed(2);
console.log(`require tree of ${count} modules: cold ${ms(t0, t1)} ms, warm re-require ${ms(t1, t2)} ms` +
            ` (check ${root.value()} ${warm})`);
fs.rmSync(dir, { recursive: true, force: true });
