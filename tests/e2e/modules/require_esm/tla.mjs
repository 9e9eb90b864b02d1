console.log('tla.mjs must not run');
await null;
export const x = 1;
