// require() of an extensionless file inside a "type": "module" package decides by syntax (CommonJS files
// such as yargs' "yargs" entry load), while import() of the same file follows the package's type.
console.log(require('yg'));
console.log(require('yg/cli'));
console.log(require('yg/esmless'));
(async () => {
  await import('yg/cli').then((m) => console.log('import cli', m), (e) => console.log('import cli fails', e.name));
  await import('yg/esmless').then((m) => console.log('import esmless', m));
})();
