const api = { kind: 'chosen by module.exports' };
export { api as 'module.exports' };
export const ignored = 1;
