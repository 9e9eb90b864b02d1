const winston = require('winston');
const logger = winston.createLogger({
  level: 'info',
  format: winston.format.combine(winston.format.label({ label: 'L' }), winston.format.json()),
  transports: [new winston.transports.Console()],
});
logger.info('hello', { extra: 1 });
logger.warn('warned');
const simple = winston.createLogger({ format: winston.format.simple(), transports: [new winston.transports.Console()] });
simple.error('simple error');
