// process.env is a live view of the environment: values are strings, in/delete/keys reach the real thing.
const env = process.env;
env.ZELK_E2E_NUM = 1;
console.log(typeof env.ZELK_E2E_NUM, env.ZELK_E2E_NUM, 'ZELK_E2E_NUM' in env);
console.log(Object.keys(env).includes('ZELK_E2E_NUM'));
console.log(Object.getOwnPropertyDescriptor(env, 'ZELK_E2E_NUM'));
env.ZELK_E2E_OBJ = { toString() { return 'obj'; } };
console.log(env.ZELK_E2E_OBJ);
console.log(delete env.ZELK_E2E_NUM, env.ZELK_E2E_NUM, 'ZELK_E2E_NUM' in env);
console.log(delete env.ZELK_E2E_NEVER_SET);
console.log(env.ZELK_E2E_MISSING, Object.getOwnPropertyDescriptor(env, 'ZELK_E2E_MISSING'));
console.log(env.zelk_e2e_obj);
console.log(env[Symbol.iterator], Symbol.iterator in env);
// Names the environment cannot hold are ignored without an error.
env['ZELK=E2E'] = 'x';
env[''] = 'x';
console.log('ZELK=E2E' in env, '' in env);
