const { prompt } = require('enquirer');
prompt({ type: 'input', name: 'who', message: 'Who?' }).then((a) => console.log(JSON.stringify(a)), (e) => console.log('err', e));
