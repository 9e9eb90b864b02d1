export default 'dir index';
