import { input, confirm } from '@inquirer/prompts';
const name = await input({ message: 'Name?' });
const ok = await confirm({ message: 'OK?' });
console.log(JSON.stringify({ name, ok }));
