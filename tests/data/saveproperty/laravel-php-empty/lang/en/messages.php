<?php

return [
    'welcome' => 'Welcome',
    'support' => [
        'array' => 'Array',
        'enabled' => true,
        'max' => 3,
        'list' => [1, 2],
    ],
    'number' => [
        'delim' => '',
        'separator' => '.',
    ],
    'attributes' => [],
    'custom' => [
        'title' => 'Custom',
        'strict' => false,
        'sizes' => ['s', 'm'],
    ],
];
