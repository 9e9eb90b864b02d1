console.log('esm.mjs evaluated once');
export const answer = 42;
export default 'esm default';
