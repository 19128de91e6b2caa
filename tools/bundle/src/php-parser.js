import './shim.js';
import Engine from 'php-parser';
export default Engine;
