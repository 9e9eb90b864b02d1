// Files with no "type" and no telling extension: CommonJS unless they fail to compile as CommonJS and
// compile as ES modules. Module-looking text inside strings and templates does not count.
const tpl = require('./template_text.js');
console.log(tpl);
const esm = require('./real_esm.js');
console.log(esm.value, Object.prototype.toString.call(esm));
(async () => {
  console.log('import of CommonJS:', (await import('./template_text.js')).default);
  console.log('import of ES module:', (await import('./real_esm.js')).value);
  console.log('import.meta only:', (await import('./meta_only.js')).kind);
  console.log('top-level await only:', (await import('./tla_only.js')).late);
  try {
    await import('./broken.js');
  } catch (err) {
    console.log(err.name);
  }
})();
