<?php

return [
    'title' => 'Title',
    'plural' => function ($count) {
        return $count === 1 ? 'item' : 'items';
    },
    'list' => ['one', 'two'],
];
