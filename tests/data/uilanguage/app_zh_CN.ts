<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context><name>tst</name>
<message><source>Hello</source><translation>你好 (app)</translation></message>
</context></TS>
