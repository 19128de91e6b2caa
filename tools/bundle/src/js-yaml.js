export { load, dump, YAMLException } from 'js-yaml';
