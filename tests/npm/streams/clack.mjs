import { text, confirm, isCancel } from '@clack/prompts';
const name = await text({ message: 'Name?' });
const ok = await confirm({ message: 'Sure?' });
console.log(JSON.stringify({ name, ok: isCancel(ok) ? 'cancel' : ok }));
