const prompts = require('prompts');
(async () => {
  const r = await prompts([{ type: 'text', name: 'name', message: 'Name?' }, { type: 'number', name: 'age', message: 'Age?' }]);
  console.log(JSON.stringify(r));
})();
