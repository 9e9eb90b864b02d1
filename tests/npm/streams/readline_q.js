const readline = require('readline/promises');
(async () => {
  const rl = readline.createInterface({ input: process.stdin, output: process.stdout });
  const a = await rl.question('first? ');
  const b = await rl.question('second? ');
  rl.close();
  console.log(`\n${a}|${b}`);
})();
